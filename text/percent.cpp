/*
 * Turns each byte of a text into "%" and two hex digits, leaving the IsSafe bytes alone when
 * keepSafe is set; the Utf8 overload never keeps any.
 */
#include "text/percent.h"

#include <string>

#include "text/ascii.h"
#include "text/charset.h"
#include "text/text_ops.h"

namespace ktv {

namespace {

bool IsSafe(unsigned char v) {
  return v == '-' || v == '.' || (v >= '0' && v <= '9') || (v >= 'A' && v <= 'Z') ||
         (v >= 'a' && v <= 'z');
}

// "%XX" for every byte (with keepSafe, the safe ones as they are).
Text EncodeBytes(std::string_view bytes, bool keepSafe) {
  std::string out;
  // Three output bytes per input byte at most, so one reservation suffices.
  out.reserve(bytes.size() * 3);
  for (char c : bytes) {
    const auto v = static_cast<unsigned char>(c);
    if (keepSafe && IsSafe(v)) {
      out.push_back(c);
    } else {
      out.push_back('%');
      // High nibble first: byte 0xE4 takes digits 14 then 4.
      out.push_back(kHexDigits[v >> 4]);
      out.push_back(kHexDigits[v & 0xF]);
    }
  }
  return Text(std::move(out));
}

}  // namespace

Text PercentEncode(const Text& text, bool keepSafe, bool utf8) {
  if (text.empty()) return Text();
  return EncodeBytes(TextToBytes(utf8 ? AnsiToUtf8(text) : text).view(), keepSafe);
}

Text PercentEncode(const Utf8& text) { return EncodeBytes(text.view(), false); }

}  // namespace ktv
