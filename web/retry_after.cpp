// Reading Retry-After and HTTP dates: small, strict parsers over hostile text.
#include "web/retry_after.h"

#include <algorithm>
#include <array>

#include "text/ascii.h"
#include "text/timestamp.h"

namespace ktv {
namespace {

constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<std::string_view, 7> kDays = {"Mon", "Tue", "Wed", "Thu",
                                                   "Fri", "Sat", "Sun"};
constexpr std::array<std::string_view, 7> kLongDays = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                       "Friday", "Saturday", "Sunday"};

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the text one piece at a time; every step fails for good once one has.
class Reader {
 public:
  explicit Reader(std::string_view text) : rest_(text) {}
  bool ok() const { return ok_; }
  bool AtEnd() const { return ok_ && rest_.empty(); }

  void Literal(std::string_view s) {
    if (ok_ && rest_.substr(0, s.size()) == s) {
      rest_.remove_prefix(s.size());
    } else {
      ok_ = false;
    }
  }
  // Exactly `count` digits.
  int Digits(std::size_t count) {
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (!ok_ || rest_.empty() || !IsDigit(rest_.front())) {
        ok_ = false;
        return 0;
      }
      value = value * 10 + (rest_.front() - '0');
      rest_.remove_prefix(1);
    }
    return value;
  }
  // One name of `names`, case as written; its index.
  template <std::size_t n>
  int OneOf(const std::array<std::string_view, n>& names) {
    for (std::size_t i = 0; ok_ && i < n; ++i) {
      if (rest_.substr(0, names[i].size()) == names[i]) {
        rest_.remove_prefix(names[i].size());
        return static_cast<int>(i);
      }
    }
    ok_ = false;
    return 0;
  }
  // "HH:MM:SS" as seconds of the day.
  int TimeOfDay() {
    const int hour = Digits(2);
    Literal(":");
    const int minute = Digits(2);
    Literal(":");
    const int second = Digits(2);
    if (hour > 23 || minute > 59 || second > 60) ok_ = false;  // 60: a leap second
    return (hour * 60 + minute) * 60 + second;
  }

 private:
  std::string_view rest_;
  bool ok_ = true;
};

int DaysInMonth(std::int64_t year, int month) {
  static constexpr int kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDaysIn[month - 1];
}

std::optional<std::int64_t> Seconds(const Reader& reader, std::int64_t year, int month, int day,
                                    int timeOfDay) {
  if (!reader.AtEnd() || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  return DaysFromCivil(year, month, day) * 86400 + timeOfDay;
}

}  // namespace

std::optional<std::int64_t> HttpDateSeconds(std::string_view text) {
  // IMF-fixdate, the form servers send: "Sun, 06 Nov 1994 08:49:37 GMT".
  {
    Reader r(text);
    r.OneOf(kDays);
    r.Literal(", ");
    const int day = r.Digits(2);
    r.Literal(" ");
    const int month = r.OneOf(kMonths) + 1;
    r.Literal(" ");
    const int year = r.Digits(4);
    r.Literal(" ");
    const int time = r.TimeOfDay();
    r.Literal(" GMT");
    if (r.ok()) return Seconds(r, year, month, day, time);
  }
  // The obsolete RFC 850 form: "Sunday, 06-Nov-94 08:49:37 GMT".
  {
    Reader r(text);
    r.OneOf(kLongDays);
    r.Literal(", ");
    const int day = r.Digits(2);
    r.Literal("-");
    const int month = r.OneOf(kMonths) + 1;
    r.Literal("-");
    const int yy = r.Digits(2);
    r.Literal(" ");
    const int time = r.TimeOfDay();
    r.Literal(" GMT");
    // Two digits name the nearest such year not far ahead: 70..99 the last
    // century, the rest this one.
    if (r.ok()) return Seconds(r, yy >= 70 ? 1900 + yy : 2000 + yy, month, day, time);
  }
  // C's asctime form: "Sun Nov  6 08:49:37 1994".
  {
    Reader r(text);
    r.OneOf(kDays);
    r.Literal(" ");
    const int month = r.OneOf(kMonths) + 1;
    r.Literal(" ");
    Reader one = r;  // the day is " 6" or "16"
    one.Literal(" ");
    const int day = one.ok() ? one.Digits(1) : r.Digits(2);
    if (one.ok()) r = one;
    r.Literal(" ");
    const int time = r.TimeOfDay();
    r.Literal(" ");
    const int year = r.Digits(4);
    if (r.ok()) return Seconds(r, year, month, day, time);
  }
  return std::nullopt;
}

std::optional<std::int64_t> RetryAfterSeconds(std::string_view value, std::int64_t now) {
  value = TrimBlanks(value);
  if (value.empty()) return std::nullopt;
  if (std::all_of(value.begin(), value.end(), IsDigit)) {
    std::int64_t seconds = 0;
    for (const char c : value) {
      seconds = std::min(seconds * 10 + (c - '0'), kLongestRetryAfter);
    }
    return seconds;
  }
  const std::optional<std::int64_t> date = HttpDateSeconds(value);
  if (!date) return std::nullopt;
  return std::clamp(*date - now, std::int64_t{0}, kLongestRetryAfter);
}

std::optional<std::string_view> HeaderIn(std::string_view rawHeaders, std::string_view name) {
  // The status line comes first and is no header; a line break is CR LF or
  // a bare LF.
  std::size_t from = rawHeaders.find('\n');
  while (from != std::string_view::npos) {
    ++from;
    const std::size_t end = rawHeaders.find('\n', from);
    std::string_view line = rawHeaders.substr(from, end == std::string_view::npos ? end : end - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && EqualsNoCase(TrimBlanks(line.substr(0, colon)), name)) {
      return TrimBlanks(line.substr(colon + 1));
    }
    from = end;
  }
  return std::nullopt;
}

std::optional<std::int64_t> RetryAfterIn(std::string_view rawHeaders, std::int64_t clockNow) {
  const std::optional<std::string_view> value = HeaderIn(rawHeaders, "Retry-After");
  if (!value) return std::nullopt;
  const std::optional<std::string_view> date = HeaderIn(rawHeaders, "Date");
  const std::optional<std::int64_t> answered = date ? HttpDateSeconds(*date) : std::nullopt;
  return RetryAfterSeconds(*value, answered.value_or(clockNow));
}

}  // namespace ktv
