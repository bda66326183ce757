// Turns fuzzer bytes into texts and parameters, and reports a mismatch with
// a reference in a way that reads well in a crash log.
#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "text/text.h"

namespace ktv::fuzz {

// The input cut at its zero bytes (a Text never holds one), giving up to `n`
// texts.
template <std::size_t n>
std::array<Text, n> SplitInput(const std::uint8_t* data, std::size_t size) {
  std::array<Text, n> texts;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t zero = i + 1 < n ? rest.find('\0') : std::string_view::npos;
    texts[i] = Text(rest.substr(0, zero));
    if (zero == std::string_view::npos) break;
    rest.remove_prefix(zero + 1);
  }
  return texts;
}

// A small signed number from one byte, except that 0x7F and 0x80 stand for
// the ends of int's range, so positions and counts reach every edge.
inline int IntFromByte(std::uint8_t b) {
  if (b == 0x7F) return INT_MAX;
  if (b == 0x80) return INT_MIN;
  return static_cast<std::int8_t>(b);
}

inline void PrintBytes(const char* name, std::string_view bytes) {
  std::fprintf(stderr, "  %s (%zu bytes): \"", name, bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\') {
      std::fputc(b, stderr);
    } else {
      std::fprintf(stderr, "\\x%02X", b);
    }
  }
  std::fputs("\"\n", stderr);
}

// Aborts with what differed, so that the crash log tells the story.
inline void Expect(bool ok, const char* what, std::string_view got = {}, std::string_view want = {}) {
  if (ok) return;
  std::fprintf(stderr, "MISMATCH: %s\n", what);
  PrintBytes("got", got);
  PrintBytes("want", want);
  std::abort();
}

}  // namespace ktv::fuzz
