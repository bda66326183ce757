// A search run from the command line: no window, the results printed for a
// script or a download manager, as TSV lines or one JSON array.
#pragma once

#include <functional>
#include <string>
#include <vector>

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

// Takes each line for standard error (UTF-8, ending in LF) as it is said,
// from any thread, one at a time.
using SayNow = std::function<void(const std::string& line)>;

// What a command-line search prints, and how it searches.
struct CommandLineAsk {
  LinkColumns links = LinkColumns::None;  // the route addresses each row adds
  bool json = false;                      // one JSON array instead of TSV lines
  bool first = false;                     // each title's first row only
  // A title that found nothing is searched again in its forgiving forms
  // (forgiving_search.h); a title found so is named on err once, with the
  // form that found it, and JSON gives that form as "searched".
  bool forgiving = true;
};

// Searches `catalogue` for `title` through the same calls as the window's
// commands and, when asked, resolves each row's route addresses, a few at a
// time. Blocks until all is done, waits the catalogue asks for included
// (each said once on err). A row whose detail page failed, or whose address
// was refused, is named on err with its id; it still prints, and the exit
// status stays 0. Nothing on err can steer a terminal. With `sayNow` the
// lines go there as they are said (a wait as it begins), and err stays
// empty. The title goes to the catalogue as its UTF-8 bytes; the GBK form
// takes a GBK title.
CommandLineOutput RunCommandLineSearch(const Catalogue& catalogue, const Utf8& title,
                                       const CommandLineAsk& ask, SayNow sayNow = nullptr);
CommandLineOutput RunCommandLineSearch(const Catalogue& catalogue, const Text& title,
                                       const CommandLineAsk& ask, SayNow sayNow = nullptr);

// Searches every title of a song list (each once), four at a time, and
// prints every title's rows in the list's order whatever order the answers
// came in, each row led by the title searched (TSV: query TAB id TAB title
// [TAB links]; JSON: "query" first). Each title that found nothing or failed
// is named on err. Exit status: 0 when every title found rows, 1 when some
// found none and none failed, 3 when any failed (the rest still printed).
// The titles as the list writes them (UTF-8) are what is searched and what
// the query column shows; the GBK form takes a list's GBK titles.
CommandLineOutput RunCommandLineListSearch(const Catalogue& catalogue,
                                           const std::vector<Utf8>& titles,
                                           const CommandLineAsk& ask, SayNow sayNow = nullptr);
CommandLineOutput RunCommandLineListSearch(const Catalogue& catalogue,
                                           const std::vector<Text>& titles,
                                           const CommandLineAsk& ask, SayNow sayNow = nullptr);

}  // namespace ktv
