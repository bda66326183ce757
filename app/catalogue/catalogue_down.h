// Telling that a catalogue is down while a song list is searched: a run of
// titles failing as a catalogue that cannot be reached or cannot answer
// fails, with no answer between, stops the list instead of asking every
// title in turn (each with its retries).
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>

#include "app/catalogue/catalogue_client.h"
#include "web/request_status.h"

namespace ktv {

// So many failures in a row, after their retries, and the list stops.
inline constexpr int kFailuresWhenDown = 5;

// Whether a failure is the catalogue's rather than one title's: no
// connection, a broken one, a time-out, a server error (5xx) or a busy
// answer past its retries, a proxy or redirect that no title gets past. An
// answer (a page, a 4xx) is not.
bool FailsAsDown(const RequestStatus& status);

class DownWatch {
 public:
  // The next request that ended, in the order they end; a cancelled one
  // (not answered) counts for nothing. True once the catalogue seems down.
  bool Take(const RequestStatus& status, bool answered);
  // Once it is: the failure that ended the run, the reason said.
  std::optional<RequestStatus> Down() const;

 private:
  mutable std::mutex mutex_;  // taken on the batch's workers, read by its owner
  int run_ = 0;
  bool down_ = false;
  RequestStatus last_;
};

// Stops `batch` (what runs and what is not asked yet) as soon as its
// searches, in the order they end, say the catalogue seems down; the watch
// says whether they did.
std::shared_ptr<const DownWatch> StopWhenDown(SearchBatch& batch);

}  // namespace ktv
