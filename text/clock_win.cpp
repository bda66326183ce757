// ReadLocalClock on Windows: GetLocalTime.
#include <windows.h>

#include "text/clock.h"

namespace ktv {

LocalDateTime ReadLocalClock() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  LocalDateTime result;
  // SYSTEMTIME already holds the full year and months from 1, so every field is copied unshifted,
  // unlike the tm conversion.
  result.year = local.wYear;
  result.month = local.wMonth;
  result.day = local.wDay;
  result.hour = local.wHour;
  result.minute = local.wMinute;
  result.second = local.wSecond;
  result.millisecond = local.wMilliseconds;
  return result;
}

}  // namespace ktv
