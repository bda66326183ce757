// Cookie text: merging what was sent with what came back, item names and
// duplicate removal.
#include "web/cookies.h"

#include "text/text_ops.h"

namespace ktv {

namespace {

const Text kSeparator("; ");

// Trimmed, with a final ";" made into a full separator so it splits off.
Text TidyCookieText(const Text& text) {
  Text t = TrimSpaces(text);
  if (TextRight(t, 1) == Text(";")) t.append(" ");
  return t;
}

}  // namespace

Text MergeCookies(Text& sent, Text& received) {
  sent = TidyCookieText(sent);
  received = TidyCookieText(received);

  const TextArray sentItems = SplitText(sent, kSeparator);
  TextArray items = SplitText(received, kSeparator);
  // `items` grows inside the loop on purpose: of several sent items with one
  // name only the first gets in, and a received item always wins.
  for (const Text& s : sentItems) {
    if (!HasCookieName(items, CookieName(s))) items.push_back(s);
  }

  Text merged;
  for (const Text& r : items) {
    if (TextRight(r, 8) == Text("=deleted")) continue;
    merged += r;
    merged += kSeparator;
  }
  merged = TextLeft(merged, TextLength(merged) - 2);
  sent = RemoveDuplicateItems(merged, kSeparator);
  return sent;
}

Text CookieName(const Text& item) {
  const int eq = FindText(item, "=");
  return TrimSpaces(eq == -1 ? item : TextLeft(item, eq - 1));
}

bool HasCookieName(const TextArray& items, const Text& name) {
  for (const Text& item : items) {
    if (CookieName(item) == name) return true;
  }
  return false;
}

Text RemoveDuplicateItems(const Text& text, const Text& separator) {
  TextArray seen;
  Text result;
  for (const Text& piece : SplitText(text, separator)) {
    if (IndexOfText(seen, piece) != -1) continue;
    seen.push_back(piece);
    result += piece;
    result += separator;
  }
  return TextLeft(result, TextLength(result) - TextLength(separator));
}

int IndexOfText(const TextArray& array, const Text& text) {
  for (std::size_t i = 0; i < array.size(); ++i) {
    if (array[i] == text) return static_cast<int>(i) + 1;
  }
  return -1;
}

}  // namespace ktv
