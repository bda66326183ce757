// Code page 936 <-> UTF-16: the one conversion each platform supplies
// (codepage_win.cpp, codepage_iconv.cpp). Everything around it -- UTF-8,
// invalid input, characters without a GBK form -- is decided in charset.cpp,
// so both builds give the same bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ktv::codepage {

// Appends the UTF-16 form of the longest prefix of `gbk` that converts
// exactly and returns its length in bytes. Stops before the first sequence
// that is invalid, has no mapping or is cut off at the end; never splits a
// double-byte character.
std::size_t GbkToUtf16(std::string_view gbk, std::u16string& out);

// Writes the GBK form of the longest prefix of `wide` whose units all have an
// exact GBK form (no best-fit lookalikes) at `out`, adds the bytes written to
// `written` and returns the prefix's length in units. Stops before any
// surrogate. `room` must hold that form: two bytes a unit always do, and so
// do the UTF-8 bytes the units were read from (no character is longer in
// GBK), which is what lets a conversion write over its own input.
std::size_t Utf16ToGbk(std::u16string_view wide, char* out, std::size_t room, std::size_t& written);

}  // namespace ktv::codepage
