// The Windows program's command line and catalogue variable, read before any
// window exists.
#pragma once

#include <optional>

#include "text/text.h"

namespace ktv::win32 {

// Reads the command line and KTVFINDER_CATALOGUE_URL and sets the catalogue
// of this run. Returns an exit code when the window must not open (--help,
// --version, a refusal), after showing the message: on the console or the
// redirected output the program was started with, else in a message box.
std::optional<int> HandleLaunchOptions();

// A skipped settings line to show in the status line, for a start without a
// console to name it on; empty when there is none.
Text StartStatusNote();

}  // namespace ktv::win32
