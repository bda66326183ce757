// A song list's searches on a few threads; see list_search.h.
#include "app/catalogue/list_search.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "web/request_cancel.h"

namespace ktv {

std::vector<SearchAnswer> SearchEveryTitle(const Catalogue& catalogue,
                                           const std::vector<Text>& titles, int inFlight) {
  std::vector<SearchAnswer> answers(titles.size());
  std::atomic<std::size_t> next{0};
  // Each thread takes the next title not yet asked for until none is left;
  // each answer has its own place, so no two threads touch one.
  const auto work = [&] {
    for (std::size_t i = next++; i < titles.size(); i = next++) {
      RequestCancel cancel;  // the command line has its own time-outs
      answers[i] = SearchFor(catalogue, titles[i], cancel);
    }
  };
  const auto threads = static_cast<std::size_t>(std::max(1, inFlight));
  std::vector<std::thread> workers;
  for (std::size_t t = 1; t < std::min(threads, titles.size()); ++t) workers.emplace_back(work);
  work();
  for (std::thread& worker : workers) worker.join();
  return answers;
}

}  // namespace ktv
