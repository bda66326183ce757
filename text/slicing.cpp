// TextBetween, TextBefore, TextAfter over FindText, with the quote placeholder.
#include "text/slicing.h"

#include <climits>

#include "text/text_ops.h"

namespace ktv {

namespace {

// "#" followed by the GBK characters for "quotation mark".
const Text kQuotePlaceholder("#\xD2\xFD\xBA\xC5");

// The marker with each placeholder made a double quote; most markers hold
// none and are used as they are, with no copy.
const Text& WithQuotes(const Text& marker, Text& replaced) {
  if (marker.view().find(kQuotePlaceholder.view()) == std::string_view::npos) return marker;
  replaced = ReplaceText(marker, kQuotePlaceholder, Text("\""), 1, std::nullopt, true);
  return replaced;
}

// |v| for a negative v, without overflowing on INT_MIN.
int Magnitude(int v) { return v == INT_MIN ? INT_MAX : -v; }

// Start position for a backward search that keeps `k` bytes after the match.
int ReverseStart(const Text& text, long long k) {
  const long long start = static_cast<long long>(text.length()) - k + 1;
  return start < INT_MIN ? INT_MIN : static_cast<int>(start);
}

}  // namespace

Text TextBetween(const Text& text, const Text& left, const Text& right, int start,
                 bool ignoreCase) {
  Text lReplaced, rReplaced;
  const Text& l = WithQuotes(left, lReplaced);
  const Text& r = WithQuotes(right, rReplaced);
  const int found = FindText(text, l, start < 1 ? 1 : start, ignoreCase);
  if (found < 0) return Text();
  const long long c = static_cast<long long>(found) + l.length();
  if (c > text.length()) return Text();
  const int d = FindText(text, r, static_cast<int>(c), ignoreCase);
  if (d < 0) return Text();
  return TextMid(text, static_cast<int>(c), static_cast<int>(d - c));
}

Text TextBefore(const Text& text, const Text& marker, int start, bool ignoreCase) {
  int p = -1;
  if (start < 0) {
    const long long k = start == -1 ? 0 : Magnitude(start);
    p = FindTextReverse(text, marker, ReverseStart(text, k), ignoreCase);
  } else {
    p = FindText(text, marker, start == 0 ? 1 : start, ignoreCase);
  }
  if (p < 0) return Text();
  return TextLeft(text, p - 1);
}

Text TextAfter(const Text& text, const Text& marker, int start, bool ignoreCase) {
  int p = -1;
  if (start < 0) {
    p = FindText(text, marker, Magnitude(start), ignoreCase);
  } else {
    p = FindTextReverse(text, marker, ReverseStart(text, start), ignoreCase);
  }
  if (p < 0) return Text();
  return TextRight(text, text.length() - marker.length() - p + 1);
}

}  // namespace ktv
