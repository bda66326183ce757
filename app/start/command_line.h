// A search run from the command line: no window, the results printed for a
// script or a download manager, as TSV lines or one JSON array.
#pragma once

#include <string>

#include "app/catalogue/catalogue.h"
#include "app/start/launch_options.h"
#include "text/text.h"

namespace ktv {

// Exit statuses of a command-line search besides 0 (results printed) and
// kRefusedExitCode (a usage error).
inline constexpr int kNoResultsExitCode = 1;
inline constexpr int kSearchFailedExitCode = 3;

struct CommandLineOutput {
  int exitCode = 0;
  std::string out;  // UTF-8, LF line ends: for standard output
  std::string err;  // UTF-8: for standard error
};

// Searches `catalogue` for `title` (GBK) through the same calls as the
// window's commands and, when asked, resolves each row's route addresses,
// a few at a time. Blocks until all is done, waits the catalogue asks for
// included (each said once on err). A row whose detail page failed, or whose
// address was refused, is named on err with its id; it still prints, and
// the exit status stays 0. Nothing on err can steer a terminal.
CommandLineOutput RunCommandLineSearch(const Catalogue& catalogue, const Text& title,
                                       LinkColumns links, bool json);

}  // namespace ktv
