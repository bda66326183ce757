// Telling that a catalogue is down; see catalogue_down.h.
#include "app/catalogue/catalogue_down.h"

namespace ktv {

// Answered counts only at 500 or above, so a page or a 4xx breaks a run; the return after the
// switch covers a value outside the named outcomes.
bool FailsAsDown(const RequestStatus& status) {
  switch (status.outcome) {
    case RequestOutcome::Answered:
      return status.httpStatus >= 500;
    case RequestOutcome::TimedOut:
    case RequestOutcome::ConnectionRefused:
    case RequestOutcome::HostNotFound:
    case RequestOutcome::TlsFailed:
    case RequestOutcome::ConnectionLost:
    case RequestOutcome::TooManyRedirects:
    case RequestOutcome::BadRedirect:
    case RequestOutcome::EmptyAnswer:
    case RequestOutcome::Busy:
    case RequestOutcome::Failed:
    case RequestOutcome::InsecureRedirect:
    case RequestOutcome::ProxyLogin:
      return true;
    case RequestOutcome::Cancelled:
    case RequestOutcome::UnsafeInput:  // the title's own
    case RequestOutcome::TooLarge:     // an answer, if too large a one
      return false;
  }
  return false;
}

// Down stays set once reached, and a cancelled request leaves the run as it was. Any answer that
// is not the catalogue's failure resets the run: with kFailuresWhenDown at 5, four failures, a
// 404, then four more do not stop the list.
bool DownWatch::Take(const RequestStatus& status, bool answered) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (down_ || !answered) return down_;
  if (!FailsAsDown(status)) {
    run_ = 0;
    return false;
  }
  last_ = status;
  down_ = ++run_ >= kFailuresWhenDown;
  return down_;
}

std::optional<RequestStatus> DownWatch::Down() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return down_ ? std::optional<RequestStatus>(last_) : std::nullopt;
}

std::shared_ptr<const DownWatch> StopWhenDown(SearchBatch& batch) {
  auto watch = std::make_shared<DownWatch>();
  // The batch's predicate holds the watch too, so it lives as long as the batch keeps the
  // predicate.
  batch.StopWhen([watch](const SearchAnswer& answer, bool answered) {
    return watch->Take(answer.status, answered);
  });
  return watch;
}

}  // namespace ktv
