#include "text/text.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string_view>

#include "text/ascii.h"

namespace ktv {

const Text& TextArrayAt(const TextArray& array, int index1) {
  if (index1 < 1 || static_cast<std::size_t>(index1) > array.size()) {
    std::fprintf(stderr, "run-time error: array index %d out of range 1..%zu\n", index1,
                 array.size());
    std::fflush(stderr);
    std::abort();
  }
  return array[static_cast<std::size_t>(index1 - 1)];
}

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
