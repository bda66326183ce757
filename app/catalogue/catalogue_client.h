// Asking the catalogue without a window: a search, a song's detail page and
// the route addresses on it, and a batch of detail pages fetched a few at a
// time. The window's commands and the command line both go through these.
// Plain code, safe on any thread; each call blocks until its answer is in.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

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
};
// Both requests wait out the pause the catalogue asked for (its hold), and
// answer a 429 or 503 by waiting and asking again (catalogue_hold.h); past
// that the status says Busy.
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

// Requests whose work has not ended, abandoned ones included. Shared, so a
// request that outlives its owner still counts itself out.
using AliveCount = std::shared_ptr<std::atomic<int>>;
// No more requests than this are ever alive at once: a request abandoned
// while the transport holds it (Wine) keeps a thread and a socket until the
// transport lets go.
inline constexpr int kMostRequestsAlive = 8;
// The detail pages of a batch fetched at once.
inline constexpr int kMostDetailsInFlight = 4;

// Fetches the detail page of every id, at most `inFlight` at once, each
// request on a worker thread of its own. The batch lives as long as its
// owner or its last worker.
class DetailBatch {
 public:
  static std::shared_ptr<DetailBatch> Start(const Catalogue& catalogue, std::vector<Text> ids,
                                            int inFlight, AliveCount alive);
  // From any thread: ids not yet started never are, running requests are
  // cancelled, and waiting ends.
  void Cancel();
  bool Cancelled() const;
  std::size_t Size() const { return ids_.size(); }
  std::size_t Ended() const;
  // Blocks until more than `ended` requests have ended, all have, or the
  // batch was cancelled; returns how many have ended.
  std::size_t WaitPast(std::size_t ended) const;
  // The same, blocking no longer than `most`.
  std::size_t WaitPast(std::size_t ended, std::chrono::steady_clock::duration most) const;
  // Once all have ended: each id's answer, in the order of the ids.
  std::vector<DetailAnswer> Answers() const;

  DetailBatch(const Catalogue& catalogue, std::vector<Text> ids);  // use Start
  ~DetailBatch();
  DetailBatch(const DetailBatch&) = delete;
  DetailBatch& operator=(const DetailBatch&) = delete;

 private:
  void Work();

  const std::unique_ptr<Catalogue> catalogue_;
  const std::vector<Text> ids_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::size_t next_ = 0;
  std::size_t ended_ = 0;
  bool cancelled_ = false;
  std::vector<DetailAnswer> answers_;
  std::vector<std::shared_ptr<RequestCancel>> running_;
};

}  // namespace ktv
