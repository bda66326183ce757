// The local wall clock. Each platform file implements ReadLocalClock; tests
// replace it with SetClockForTesting.
#pragma once

namespace ktv {

struct LocalDateTime {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// The platform clock (GetLocalTime on Windows, localtime on Linux).
LocalDateTime ReadLocalClock();

// What UnixTimestampText reads: the test clock when one is set, else the
// platform clock. Pass nullptr to go back to the platform clock.
using ClockFunction = LocalDateTime (*)();
void SetClockForTesting(ClockFunction clock);
LocalDateTime CurrentLocalTime();

}  // namespace ktv
