// Which bytes of code page 936 begin a two-byte character and which may
// follow one. 0x80 (the euro sign) and 0xFF are characters of one byte.
#pragma once

namespace ktv {

constexpr bool IsGbkLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
constexpr bool IsGbkTrail(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

}  // namespace ktv
