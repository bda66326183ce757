#pragma once

#include "text/text.h"

namespace ktv {

// Unix time from the local wall clock, taken as if it ran on UTC+8:
// 13 digits (seconds and milliseconds), or the first 10 with tenDigits.
Text UnixTimestampText(bool tenDigits = false);

}  // namespace ktv
