// GBK text to and from the UTF-16 the W calls take, always through code page
// 936, so the window reads right whatever the machine's ANSI code page is;
// and wide text with its lines ended the Windows way.
#pragma once

#include <cstddef>
#include <string>

#include "text/text.h"

namespace ktv::win32 {

std::wstring ToWide(const Text& text);
Text FromWide(const wchar_t* wide, std::size_t count);
inline Text FromWide(const std::wstring& wide) { return FromWide(wide.data(), wide.size()); }
// Every "\n" preceded by "\r", as the clipboard and the console expect.
std::wstring WithCrLf(const std::wstring& text);

}  // namespace ktv::win32
