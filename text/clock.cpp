// CurrentLocalTime: the platform clock, or the one a test set.
#include "text/clock.h"

#include <atomic>

namespace ktv {
namespace {

std::atomic<ClockFunction> testClock{nullptr};

}  // namespace

void SetClockForTesting(ClockFunction clock) { testClock.store(clock); }

LocalDateTime CurrentLocalTime() {
  const ClockFunction clock = testClock.load();
  return clock ? clock() : ReadLocalClock();
}

}  // namespace ktv
