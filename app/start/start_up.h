// The program's start, the same on both platforms: the command line, the
// environment and the settings file decide whether the program prints and
// ends, searches without a window, or opens the window, and with what. The
// entry of each platform only gathers the inputs and writes the outputs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/catalogue/catalogue.h"
#include "app/start/command_line.h"
#include "app/start/launch_options.h"
#include "app/user_files/opened_songs.h"
#include "app/user_files/recent_searches.h"
#include "text/text.h"

namespace ktv {

// What the platform hands the start, all of it UTF-8.
struct StartInputs {
  std::vector<Utf8> args;                 // the command line without the program's name
  std::optional<Utf8> catalogueVariable;  // KTVFINDER_CATALOGUE_URL; nullopt when not set
  std::optional<Utf8> proxyVariable;      // KTVFINDER_PROXY; nullopt when not set
  std::string configFolder;               // UserConfigFolder(); tests pass their own
  // False for a program that only decides and hands a window start on (the
  // Linux launcher): the window's own files are then left to the window.
  bool readWindowFiles = true;
};

enum class StartThen {
  Exit,    // write `message` and end with `exitCode` (--help, --version, --save, a refusal)
  Search,  // a command-line search: RunStartSearch, then end
  Window,  // open the window with the catalogue and the recent searches
};

struct StartPlan {
  StartThen then = StartThen::Window;
  int exitCode = 0;
  // Exit: the text for a person, UTF-8, ending in a line break; it goes to
  // standard error when messageIsError, else to standard output.
  std::string message;
  bool messageIsError = false;
  // Settings lines that were skipped, each "ktvfinder: ...", UTF-8: for
  // standard error, or the status line where there is none.
  std::vector<std::string> notes;

  Catalogue catalogue;    // Search, Window
  RecentSearches recent;  // Window
  OpenedSongs opened;     // Window
  bool listFirst = false;    // Window: a song list keeps each title's first row only
  std::string settingsPath;  // Window: where a change of listFirst or forgiving is saved
  // Search, Window: a title that found nothing is searched again in its
  // forgiving forms (the settings file's "forgiving", unless --exact).
  bool forgiving = true;
  Utf8 searchTitle;       // Search: as given, never empty, when no list was given
  // Search with --search-file: the list's titles as it writes them, each once, never none.
  std::optional<std::vector<Utf8>> searchList;
  LinkColumns links = LinkColumns::None;
  bool json = false;
  bool first = false;
};

// Reads everything and decides. --insecure takes effect here, for the run.
StartPlan PlanStart(const StartInputs& inputs);

// The command-line search a Search plan asks for (one title or a song list);
// each line for standard error goes to `sayNow` as it is said.
CommandLineOutput RunPlannedSearch(const StartPlan& plan, SayNow sayNow);

}  // namespace ktv
