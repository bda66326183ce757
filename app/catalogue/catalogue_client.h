// Asking the catalogue without a window: a search, a song's detail page and
// the route addresses on it, and batches of either asked a few at a time. The window's commands and the command line both go through these.
// Plain code, safe on any thread; each call blocks until its answer is in.
#pragma once

#include <memory>
#include <vector>

#include "app/catalogue/request_batch.h"
#include "app/catalogue/scraper.h"
#include "app/catalogue/search_results.h"
#include "text/text.h"
#include "web/request_status.h"

namespace ktv {

struct Catalogue;
class RequestCancel;

// The two download routes of a song.
enum class RouteKind { NetDisk, Line2 };
Text RouteName(RouteKind route);  // as the menu names it, GBK

struct SearchAnswer {
  RequestStatus status;
  SearchResults results;  // empty unless status::Usable(status)
  // The forgiving form of the title that found these rows (forgiving_search.h);
  // empty when the title as written did, or nothing did.
  Utf8 searched;
};
// Both requests wait out the pause the catalogue asked for (its hold), and
// answer a 429 or 503 by waiting and asking again (catalogue_hold.h); past
// that the status says Busy. The body carries the title's UTF-8 bytes as
// they are; a GBK title is sent as its UTF-8 form.
SearchAnswer SearchFor(const Catalogue& catalogue, const Utf8& title, RequestCancel& cancel);
SearchAnswer SearchFor(const Catalogue& catalogue, const Text& title, RequestCancel& cancel);

// A song's detail page read for both routes.
struct DetailAnswer {
  RequestStatus status;
  RouteLink netDisk;  // Kind::None unless status::Usable(status)
  RouteLink line2;
  const RouteLink& Link(RouteKind route) const {
    return route == RouteKind::NetDisk ? netDisk : line2;
  }
};
DetailAnswer FetchDetail(const Catalogue& catalogue, const Text& id, RequestCancel& cancel);

// What a detail answer gives for one route: an address that passed the
// check (answer.Link(route).url), no such link, an address that was refused,
// or no usable answer at all.
enum class RouteOutcome { Address, NoLink, BadAddress, Failed };
RouteOutcome OutcomeOf(const DetailAnswer& answer, RouteKind route);

// No more requests than this are ever alive at once: a request abandoned
// while the transport holds it (Wine) keeps a thread and a socket until the
// transport lets go.
inline constexpr int kMostRequestsAlive = 8;
// The detail pages of a batch fetched at once.
inline constexpr int kMostDetailsInFlight = 4;

using DetailBatch = RequestBatch<DetailAnswer>;
using SearchBatch = RequestBatch<SearchAnswer, Utf8>;
// Fetches the detail page of every id, at most `inFlight` at once.
std::shared_ptr<DetailBatch> StartDetailBatch(const Catalogue& catalogue, std::vector<Text> ids,
                                              int inFlight, AliveCount alive);
// Searches for every title, at most `inFlight` at once; with `forgiving`, a
// title that finds nothing is tried in its forgiving forms on the same worker.
std::shared_ptr<SearchBatch> StartSearchBatch(const Catalogue& catalogue, std::vector<Utf8> titles,
                                              int inFlight, AliveCount alive, bool forgiving);

}  // namespace ktv
