// A song list's searches on a few threads; see list_search.h.
#include "app/catalogue/list_search.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "app/catalogue/catalogue_down.h"

namespace ktv {

ListAnswers SearchEveryTitle(const Catalogue& catalogue, const std::vector<Utf8>& titles,
                             int inFlight, bool forgiving) {
  // The command line has its own time-outs: only a catalogue that is down
  // cancels.
  const AliveCount alive = std::make_shared<std::atomic<int>>(0);
  const auto batch = StartSearchBatch(catalogue, titles, inFlight, alive, forgiving);
  const auto down = StopWhenDown(*batch);
  for (std::size_t ended = 0; ended < batch->Size() && !batch->Cancelled();) {
    ended = batch->WaitPast(ended);
  }
  // The workers are gone before the caller goes on (and the program, maybe, ends).
  while (alive->load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ListAnswers out;
  out.asked = batch->Answered();
  out.answers = batch->TakeAnswers();
  out.down = down->Down();
  return out;
}

}  // namespace ktv
