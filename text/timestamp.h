// Unix timestamps from the local wall clock, as text and as seconds.
#pragma once

#include <cstdint>

#include "text/text.h"

namespace ktv {

// Unix time from the local wall clock, taken as if it ran on UTC+8:
// 13 digits (seconds and milliseconds), or the first 10 with tenDigits.
Text UnixTimestampText(bool tenDigits = false);

// The same count of seconds as a number, for comparisons: the 10-digit text
// of a clock before September 2001 carries a millisecond digit after nine
// digits of seconds, so it cannot be read back as a time.
std::int64_t UnixTimestampSeconds();

// Days from 1970-01-01 to a civil date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day);

}  // namespace ktv
