// A results page put into the commands' rows and the window's list, as a
// search that found it does.
#pragma once

#include <utility>

#include "app/catalogue/search_results.h"
#include "app/window/commands.h"
#include "app/window/main_window.h"
#include "text/text.h"

namespace ktv::bench {

inline void ShowPage(Commands& commands, MainWindow& window, Text page) {
  commands.Rows().ShowPlain(SearchResults(std::move(page)));
  window.SetRows(commands.Rows().Shown());
}

// The rows of `results` shown as they are, for the routes' timings.
inline void ShowRows(Commands& commands, MainWindow& window, SearchResults results) {
  commands.Rows().ShowPlain(std::move(results));
  window.SetRows(commands.Rows().Shown());
}

}  // namespace ktv::bench
