// A song list's searches on a few threads; see list_search.h.
#include "app/catalogue/list_search.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace ktv {

std::vector<SearchAnswer> SearchEveryTitle(const Catalogue& catalogue,
                                           const std::vector<Utf8>& titles, int inFlight,
                                           bool forgiving) {
  // The command line has its own time-outs: nothing here cancels.
  const AliveCount alive = std::make_shared<std::atomic<int>>(0);
  const auto batch = StartSearchBatch(catalogue, titles, inFlight, alive, forgiving);
  for (std::size_t ended = 0; ended < batch->Size();) ended = batch->WaitPast(ended);
  // The workers are gone before the caller goes on (and the program, maybe, ends).
  while (alive->load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return batch->TakeAnswers();
}

}  // namespace ktv
