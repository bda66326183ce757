// The Windows opener: hands a web address to the desktop's browser, by the
// shell on Windows and by Wine's own browser launcher under Wine, whose shell
// cannot take a long address.
#pragma once

#include <cstddef>

#include "text/text.h"

namespace ktv::win32 {

// The longest address Wine 8's ShellExecuteW survives: from 997 characters on
// it overruns a buffer on its own stack and the whole program ends.
inline constexpr std::size_t kMostWineShellAddressChars = 996;

// True when ntdll is Wine's (it exports wine_get_version).
bool RunningUnderWine();

// Opens `url` (GBK) in the browser when it is a web address the tool may open
// (IsOpenableWebAddress); false when it is not, or when nothing could be
// started. Under Wine the address goes to winebrowser.exe as one quoted
// argument (the check leaves no quote, space or backslash in it), or, should
// that be missing, to the shell only up to kMostWineShellAddressChars.
bool OpenWebAddress(const Text& url);

}  // namespace ktv::win32
