// Unix timestamps from the local clock read as UTC+8, as text and as a number.
#include "text/timestamp.h"

#include <cstdint>
#include <string>

#include "text/clock.h"

namespace ktv {
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

namespace {

// Whole seconds from the local 1970-01-01 08:00:00, so that a clock on UTC+8
// gives Unix time. Held in 64 bits: a 32-bit count would wrap in 2038.
std::int64_t SecondsSinceEpoch(const LocalDateTime& t) {
  constexpr std::int64_t kEpochOffset = 8 * 3600;
  const std::int64_t days = DaysFromCivil(t.year, t.month, t.day);
  return days * 86400 + t.hour * 3600 + t.minute * 60 + t.second - kEpochOffset;
}

}  // namespace

std::int64_t UnixTimestampSeconds() { return SecondsSinceEpoch(CurrentLocalTime()); }

Text UnixTimestampText(bool tenDigits) {
  // Milliseconds from a first reading, seconds from a second one.
  const int millisecond = CurrentLocalTime().millisecond;
  std::string ms = std::to_string(millisecond);
  if (ms.size() < 3) ms.insert(0, 3 - ms.size(), '0');
  const std::int64_t seconds = SecondsSinceEpoch(CurrentLocalTime());

  std::string r = std::to_string(seconds) + ms;
  const std::size_t width = tenDigits ? 10 : 13;
  if (tenDigits && r.size() > width) r.resize(width);
  if (r.size() < width) r.append(width - r.size(), '0');
  return Text(r);
}

}  // namespace ktv
