// How the launcher hands a window start to the window program: found from
// the launcher's own place, never through PATH, and started in this same
// process with the same arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ktv::launch {

inline constexpr std::string_view kWindowProgramName = "ktvfinder-window";

// Where the window program may be, in the order tried: beside the launcher
// (the build tree), then in `privateFolder`, relative to the launcher's
// folder (the installed layout). `launcherPath` is absolute.
std::vector<std::string> WindowProgramPlaces(std::string_view launcherPath,
                                             std::string_view privateFolder);

// Replaces this process by the window program with `argv` as it is. Returns
// only when it could not: the reason said on standard error, the exit status
// returned (127 none found, 126 one found that cannot be run).
int RunWindowProgram(int argc, char** argv);

}  // namespace ktv::launch
