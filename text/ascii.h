// Small ASCII facts shared by the text, web and app code: the hex digits,
// letter case, control bytes, and a value made safe to show on a terminal.
// Bytes >= 0x80 are never letters here.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace ktv {

// Upper-case hex digits, indexed by a nibble.
inline constexpr char kHexDigits[] = "0123456789ABCDEF";

constexpr bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr char FoldLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
constexpr char FoldUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Equal but for ASCII letter case (header names, attribute names, schemes).
constexpr bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return FoldLower(x) == FoldLower(y);
         });
}

// Spaces and tabs off both ends, as around header values and their parts.
constexpr std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A C0 control byte or DEL: never passed on as it is to a request line, a
// file's line or a terminal.
constexpr bool IsControlByte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 0x20 || b == 0x7F;
}

// UTF-8 text for a terminal, each character that could steer it as one '?':
// C0 controls and DEL (ESC, BEL, line breaks), the C1 controls U+0080..U+009F
// (U+009B starts an escape sequence on some terminals), and the bidi
// overrides and isolates U+202A..U+202E and U+2066..U+2069, which make what
// follows read in another order. Anything else passes as it is.
inline std::string TerminalSafe(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const auto next = [&](std::size_t k) {
      return i + k < utf8.size() ? static_cast<unsigned char>(utf8[i + k]) : 0;
    };
    std::size_t steering = 0;  // the bytes of a character that steers
    if (IsControlByte(utf8[i])) {
      steering = 1;
    } else if (b == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) {
      steering = 2;
    } else if (b == 0xE2 && ((next(1) == 0x80 && next(2) >= 0xAA && next(2) <= 0xAE) ||
                             (next(1) == 0x81 && next(2) >= 0xA6 && next(2) <= 0xA9))) {
      steering = 3;
    }
    if (steering == 0) {
      out += utf8[i];
    } else {
      out += '?';
      i += steering - 1;
    }
  }
  return out;
}

// A value shown back to the person (terminal, message box, status line): its
// first `most` bytes made TerminalSafe, "..." when it went on.
inline std::string Echo(std::string_view value, std::size_t most = 200) {
  std::string out = TerminalSafe(value.substr(0, most));
  if (value.size() > most) out += "...";
  return out;
}

}  // namespace ktv
