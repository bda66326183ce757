// The searches of a song list, a few at a time: every title asked once, each
// title's answer kept in the list's order whatever order the answers came in.
#pragma once

#include <vector>

#include "app/catalogue/catalogue.h"
#include "app/catalogue/catalogue_client.h"
#include "text/text.h"

namespace ktv {

// Searches for every title, at most `inFlight` at once, each forgiving when
// asked (forgiving_search.h); blocks until all have answered. answers[i] is
// titles[i]'s.
std::vector<SearchAnswer> SearchEveryTitle(const Catalogue& catalogue,
                                           const std::vector<Utf8>& titles, int inFlight,
                                           bool forgiving);

}  // namespace ktv
