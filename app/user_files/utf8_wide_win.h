// UTF-8 to and from the UTF-16 of the W calls, for what is UTF-8 on every
// platform (paths, the settings file, command-line output). Windows only.
#pragma once

#include <string>

namespace ktv {

std::wstring Utf8ToWide(const std::string& utf8);
std::string WideToUtf8(const std::wstring& wide);

}  // namespace ktv
