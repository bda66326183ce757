// Small ASCII facts shared by the text and web code: the hex digits and
// letter case. Bytes >= 0x80 are never letters here.
#pragma once

#include <algorithm>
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

}  // namespace ktv
