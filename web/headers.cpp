// Header text: normalising names, reading values and the announced body length.
#include "web/headers.h"

#include "text/text_ops.h"

namespace ktv {

namespace {
const Text kCrLf("\r\n");
}  // namespace

Text NormalizeHeaders(const Text& headers) {
  Text result;
  for (const Text& line : SplitText(headers, kCrLf)) {
    const int colon = FindText(line, ":");
    if (colon == -1) continue;  // carries no header
    const Text name = TextLeft(line, colon - 1);
    Text newName;
    if (FindText(name, "-") != -1) {
      const TextArray words = SplitText(name, "-");
      for (std::size_t i = 0; i < words.size(); ++i) {
        newName += CapitalizeFirst(words[i]);
        if (i + 1 < words.size()) newName.append("-");
      }
    } else {
      newName = CapitalizeFirst(name);
    }
    // A name ending in "-" comes back shorter (no piece after a final
    // separator); taking the rest by length restores those dashes.
    result += newName;
    result += TextRight(line, TextLength(line) - TextLength(newName));
    result += kCrLf;
  }
  return TextLeft(result, TextLength(result) - 2);
}

Text CapitalizeFirst(const Text& text) {
  if (text.empty()) return Text();
  // A lead byte and its trail byte form one character, which has no case.
  if (static_cast<unsigned char>(text.view()[0]) >= 0x80) return text;
  return ToUpper(TextLeft(text, 1)) + TextRight(text, TextLength(text) - 1);
}

Text HeaderValue(const Text& text) {
  const int colon = FindText(text, ":");
  if (colon == -1) return Text();
  return TrimSpaces(TextRight(text, TextLength(text) - colon));
}

std::size_t AnnouncedLength(const Text& rawHeaders) {
  const Text name("\r\nContent-Length:");
  const int at = FindText(rawHeaders, name, 1, true);
  if (at == -1) return 0;
  std::size_t length = 0;
  const Text digits = TrimSpaces(TextMid(rawHeaders, at + TextLength(name), 24));
  for (char c : digits.view()) {
    if (c < '0' || c > '9') break;
    length = length * 10 + static_cast<std::size_t>(c - '0');
    if (length > kMostAnnouncedLength) return kMostAnnouncedLength;
  }
  return length;
}

}  // namespace ktv
