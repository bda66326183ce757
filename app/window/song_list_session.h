// One title of the song list searched last, as the window's commands keep it
// between calls: what its search gave, so that the rows can be shown again
// (first result only, or all) and the failed titles searched again.
#pragma once

#include "app/catalogue/search_results.h"
#include "app/window/commands.h"
#include "text/text.h"
#include "web/request_status.h"

namespace ktv {

struct Commands::ListTitle {
  enum class State {
    Unsearched,  // not asked yet, or its search was cancelled
    Found,       // rows listed
    NotFound,    // the catalogue had none
    Failed,      // the search failed (why says how)
  };
  Text title;
  Utf8 typed;  // the title as the list writes it, UTF-8: what is searched
  State state = State::Unsearched;
  RequestStatus why;
  SearchResults results;  // Found: its rows, the titles kept
  Utf8 searched;          // Found: the forgiving form that found them, if one did
};

}  // namespace ktv
