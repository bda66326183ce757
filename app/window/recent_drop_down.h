// The drop-down of recent searches under the search box, as both front-ends
// show it: which titles it offers for what was typed, and what Up, Down,
// Enter, Esc, Delete and a click on an entry do. The front-ends draw the list
// and hand its keys here.
#pragma once

#include <vector>

#include "app/user_files/recent_searches.h"
#include "text/text.h"

namespace ktv {

// Rows shown at once; more scroll.
inline constexpr int kMostDropDownRowsShown = 10;

enum class DropDownKey { Up, Down, Enter, Escape, Delete };

class RecentDropDown {
 public:
  explicit RecentDropDown(RecentSearches& recent) : recent_(recent) {}

  // The box's text was typed: the remembered titles holding it, newest
  // first; none for an empty box (the drop-down then closes).
  const std::vector<Text>& Offer(const Text& typed);
  const std::vector<Text>& Titles() const { return titles_; }

  enum class Then {
    Pass,    // not the drop-down's key: the box takes it as usual
    Choose,  // `current` is the entry chosen now (-1: none, the typed text stands)
    Close,   // the drop-down closes; with Enter the box then searches what was typed
    Redraw,  // the titles changed (an entry was forgotten); close when none is left
    Search,  // the box takes `title`, then searches it as Enter does
  };
  struct Step {
    Then then = Then::Pass;
    int current = -1;
    Text title;
  };
  // A key while the drop-down is open, with entry `current` chosen (-1: none).
  Step OnKey(DropDownKey key, int current, const Text& typed);
  // A click on entry `row`.
  Step OnClick(int row) const;

 private:
  RecentSearches& recent_;
  std::vector<Text> titles_;
};

}  // namespace ktv
