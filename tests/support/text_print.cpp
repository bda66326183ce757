// PrintTo for Text and Bytes (see text_print.h); test code only, so the
// product links no stream code.
#include "tests/support/text_print.h"

#include <ostream>
#include <string_view>

#include "text/ascii.h"

namespace ktv {
namespace {

void PrintEscaped(std::string_view bytes, std::ostream* os) {
  *os << '"';
  for (char c : bytes) {
    const auto v = static_cast<unsigned char>(c);
    if (v == '"' || v == '\\') {
      *os << '\\' << c;
    } else if (v >= 0x20 && v < 0x7F) {
      *os << c;
    } else {
      *os << "\\x" << kHexDigits[v >> 4] << kHexDigits[v & 0xF];
    }
  }
  *os << '"';
}

}  // namespace

void PrintTo(const Text& text, std::ostream* os) { PrintEscaped(text.view(), os); }

void PrintTo(const Bytes& bytes, std::ostream* os) { PrintEscaped(bytes.view(), os); }

}  // namespace ktv
