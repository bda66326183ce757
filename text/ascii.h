// Small ASCII facts shared by the text, web and app code: the hex digits,
// letter case, control bytes, and a value made safe to show. Bytes >= 0x80
// are never letters here.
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

// A value shown back to the person (terminal, message box, status line): its
// first `most` bytes, control bytes as '?' so none reaches the screen as it
// is, "..." when it went on.
inline std::string Echo(std::string_view value, std::size_t most = 200) {
  std::string out;
  for (const char c : value.substr(0, most)) out += IsControlByte(c) ? '?' : c;
  if (value.size() > most) out += "...";
  return out;
}

}  // namespace ktv
