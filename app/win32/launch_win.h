// The Windows program's command line and catalogue variable, read before any
// window exists.
#pragma once

#include <optional>

#include "app/window/commands.h"
#include "text/text.h"

namespace ktv::win32 {

// Reads the command line and KTVFINDER_CATALOGUE_URL into the catalogue of
// this run. Returns an exit code when the window must not open (--help,
// --version, a refusal, a command-line search), after showing the message or
// the results: on the console or the redirected output the program was
// started with, else (a message) in a message box.
std::optional<int> HandleLaunchOptions(Catalogue* catalogue);

// A skipped settings line to show in the status line, for a start without a
// console to name it on; empty when there is none.
Text StartStatusNote();

}  // namespace ktv::win32
