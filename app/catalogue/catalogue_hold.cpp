// The shared pause before a catalogue's next request.
#include "app/catalogue/catalogue_hold.h"

#include <algorithm>
#include <utility>

#include "web/request_cancel.h"

namespace ktv {
namespace {

// How soon a waiting request notices its cancel: RequestCancel has no way to
// wake a waiter, so the wait looks again this often.
constexpr std::chrono::milliseconds kCancelLook{50};

int WholeSecondsUp(CatalogueHold::Clock::duration d) {
  const auto seconds = std::chrono::ceil<std::chrono::seconds>(d).count();
  return static_cast<int>(std::max<decltype(seconds)>(seconds, 0));
}

}  // namespace

CatalogueHold::CatalogueHold(WaitBegun onWait) : onWait_(std::move(onWait)) {}

void CatalogueHold::HoldFor(std::chrono::seconds wait, int httpStatus) {
  if (wait <= std::chrono::seconds::zero()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    const Clock::time_point now = Clock::now();
    const Clock::time_point until = now + wait;
    if (until <= until_) return;
    if (until_ <= now) told_ = false;  // a new pause, not a longer one
    until_ = until;
    httpStatus_ = httpStatus;
  }
  changed_.notify_all();
}

CatalogueHold::Clock::duration CatalogueHold::Left() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return std::max(until_ - Clock::now(), Clock::duration::zero());
}

int CatalogueHold::SecondsLeft() const { return WholeSecondsUp(Left()); }

CatalogueHold::Waited CatalogueHold::WaitOut(const RequestCancel& cancel) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (cancel.Cancelled()) return {Waited::End::Cancelled};
    const Clock::duration left = until_ - Clock::now();
    if (left <= Clock::duration::zero()) return {};
    if (left > kMostRetryWait) return {Waited::End::TooLong, httpStatus_, WholeSecondsUp(left)};
    if (!told_) {
      told_ = true;
      if (onWait_) {
        lock.unlock();
        onWait_(WholeSecondsUp(left));
        lock.lock();
        continue;
      }
    }
    changed_.wait_for(lock, std::min<Clock::duration>(left, kCancelLook));
  }
}

}  // namespace ktv
