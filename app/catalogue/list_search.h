// The searches of a song list, a few at a time: every title asked once, each
// title's answer kept in the list's order whatever order the answers came in.
#pragma once

#include <optional>
#include <vector>

#include "app/catalogue/catalogue.h"
#include "app/catalogue/catalogue_client.h"
#include "text/text.h"
#include "web/request_status.h"

namespace ktv {

struct ListAnswers {
  std::vector<SearchAnswer> answers;  // answers[i] is titles[i]'s
  std::vector<bool> asked;            // false for a title not searched
  // Set when the catalogue seemed down and the list stopped: the failure
  // that said so. The titles not asked by then stay unasked.
  std::optional<RequestStatus> down;
};

// The searches of a song list asked at once, in the window and on the
// command line alike.
inline constexpr int kMostSearchesInFlight = 4;

// Searches for every title, at most `inFlight` at once, each forgiving when
// asked (forgiving_search.h); blocks until all have answered or the
// catalogue seems down (catalogue_down.h).
ListAnswers SearchEveryTitle(const Catalogue& catalogue, const std::vector<Utf8>& titles,
                             int inFlight, bool forgiving);

}  // namespace ktv
