// Small ASCII facts shared by the text and web code: the hex digits and
// letter case. Bytes >= 0x80 are never letters here.
#pragma once

namespace ktv {

// Upper-case hex digits, indexed by a nibble.
inline constexpr char kHexDigits[] = "0123456789ABCDEF";

constexpr bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr char FoldLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
constexpr char FoldUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

}  // namespace ktv
