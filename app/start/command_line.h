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

// Searches `catalogue` for `title` (GBK) through the same calls as the
// window's commands and, when asked, resolves each row's route addresses,
// a few at a time. Blocks until all is done, waits the catalogue asks for
// included (each said once on err). A row whose detail page failed, or whose
// address was refused, is named on err with its id; it still prints, and
// the exit status stays 0. Nothing on err can steer a terminal. With
// `sayNow` the lines go there as they are said (a wait as it begins), and
// err stays empty.
//
// With `forgiving`, a title that found nothing is searched again in its
// forgiving forms (forgiving_search.h); a title found so is named on err
// once, with the form that found it, and JSON gives that form as
// "searched". The title goes to the catalogue as its UTF-8 bytes.
CommandLineOutput RunCommandLineSearch(const Catalogue& catalogue, const Utf8& title,
                                       LinkColumns links, bool json, SayNow sayNow = nullptr,
                                       bool first = false, bool forgiving = true);
CommandLineOutput RunCommandLineSearch(const Catalogue& catalogue, const Text& title,
                                       LinkColumns links, bool json, SayNow sayNow = nullptr,
                                       bool first = false, bool forgiving = true);

// Searches every title of a song list (GBK, each once), four at a time, and
// prints every title's rows in the list's order whatever order the answers
// came in, each row led by the title searched (TSV: query TAB id TAB title
// [TAB links]; JSON: "query" first). Each title that found nothing or failed
// is named on err. Exit status: 0 when every title found rows, 1 when some
// found none and none failed, 3 when any failed (the rest still printed).
// The titles as the list writes them (UTF-8) are what is searched and what
// the query column shows; the GBK form takes a list's GBK titles.
CommandLineOutput RunCommandLineListSearchUtf8(const Catalogue& catalogue,
                                               const std::vector<Utf8>& titles, LinkColumns links,
                                               bool json, bool first, SayNow sayNow = nullptr,
                                               bool forgiving = true);
CommandLineOutput RunCommandLineListSearch(const Catalogue& catalogue,
                                           const std::vector<Text>& titles, LinkColumns links,
                                           bool json, bool first, SayNow sayNow = nullptr,
                                           bool forgiving = true);

}  // namespace ktv
