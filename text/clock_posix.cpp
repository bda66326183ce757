// ReadLocalClock on Linux: clock_gettime and localtime_r.
#include <time.h>

#include "text/clock.h"

namespace ktv {

// tm counts years from 1900 and months from zero, so both are shifted below; tm_mon 0 becomes
// month 1.
LocalDateTime ReadLocalClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const time_t seconds = now.tv_sec;
  tm local{};
  localtime_r(&seconds, &local);
  LocalDateTime result;
  result.year = local.tm_year + 1900;
  result.month = local.tm_mon + 1;
  result.day = local.tm_mday;
  result.hour = local.tm_hour;
  result.minute = local.tm_min;
  result.second = local.tm_sec;
  // Nanoseconds truncate to whole milliseconds: 999,999,999 ns gives 999.
  result.millisecond = static_cast<int>(now.tv_nsec / 1000000);
  return result;
}

}  // namespace ktv
