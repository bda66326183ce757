// The Windows program's start, before any window exists: the shared start's
// inputs gathered from the wide command line and environment, and its
// answers shown where a Windows user sees them.
#pragma once

#include <optional>

#include "app/start/start_up.h"
#include "text/text.h"

namespace ktv::win32 {

// Plans the start. Returns an exit code when the window must not open
// (--help, --version, --save, a refusal, a command-line search), after
// showing the message or the results: on the console or the redirected
// output the program was started with, else (a message) in a message box.
// Otherwise *plan holds the window's catalogue and recent searches, and
// *statusNote a skipped settings line for the status line when no console
// could name it (empty when none).
std::optional<int> Start(StartPlan* plan, Text* statusNote);

}  // namespace ktv::win32
