// Retry-After and HTTP dates: each form read, every malformed value refused,
// and the wait measured from the answer's own Date line.
#include "web/retry_after.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace ktv {
namespace {

constexpr std::int64_t kNov6 = 784111777;  // Sun, 06 Nov 1994 08:49:37 GMT

TEST(HttpDate, EachFormAndItsEdges) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> seconds;
  };
  const Case cases[] = {
      {"Sun, 06 Nov 1994 08:49:37 GMT", kNov6},
      {"Sunday, 06-Nov-94 08:49:37 GMT", kNov6},
      {"Sun Nov  6 08:49:37 1994", kNov6},
      {"Thu, 01 Jan 1970 00:00:00 GMT", 0},
      {"Tue, 29 Feb 2000 00:00:00 GMT", 951782400},
      {"Sat, 01 Jan 2050 00:00:00 GMT", 2524608000},
      {"Tuesday, 01-Jan-69 00:00:00 GMT", 3124224000},  // two digits: 2069, not 1969
      {"Fri, 31 Dec 1999 23:59:60 GMT", 946684800},      // a leap second
      {"Thu, 29 Feb 2001 00:00:00 GMT", std::nullopt},   // no such day
      {"Sun, 31 Nov 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 00 Nov 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 24:00:00 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 08:60:00 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 08:49:37 UTC", std::nullopt},
      {"Sun, 06 Nov 1994 08:49:37 GMT ", std::nullopt},  // the caller trims, not the parser
      {"Sun, 6 Nov 1994 08:49:37 GMT", std::nullopt},
      {"sun, 06 Nov 1994 08:49:37 GMT", std::nullopt},   // names are case-sensitive
      {"Sun, 06 nov 1994 08:49:37 GMT", std::nullopt},
      {"Sun Nov 6 08:49:37 1994", std::nullopt},         // asctime pads the day
      {"Sun Nov  6 08:49:37 94", std::nullopt},
      {"Sun, 06 Nov 1994", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HttpDateSeconds(c.text), c.seconds);
  }
}

TEST(RetryAfter, DeltaSecondsOrADate) {
  struct Case {
    const char* value;
    std::optional<std::int64_t> seconds;
  };
  const Case cases[] = {
      {"120", 120},
      {"0", 0},
      {" 7\t", 7},
      {"0002", 2},
      {"99999999999999999999999", kLongestRetryAfter},  // no overflow, a day at most
      {"Sun, 06 Nov 1994 08:49:39 GMT", 2},
      {"Sunday, 06-Nov-94 08:49:47 GMT", 10},
      {"Sun Nov  6 08:50:37 1994", 60},
      {"Sun, 06 Nov 1994 08:49:30 GMT", 0},  // gone by: no wait
      {"Wed, 16 Nov 1994 08:49:37 GMT", kLongestRetryAfter},
      {"-5", std::nullopt},
      {"+5", std::nullopt},
      {"1.5", std::nullopt},
      {"5 s", std::nullopt},
      {"", std::nullopt},
      {"soon", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(RetryAfterSeconds(c.value, kNov6), c.seconds);
  }
}

TEST(RetryAfter, ReadFromTheAnswersHeaders) {
  struct Case {
    const char* name;
    std::string raw;
    std::int64_t clockNow;
    std::optional<std::int64_t> seconds;
  };
  const std::string status = "HTTP/1.1 503 Service Unavailable\r\n";
  const Case cases[] = {
      {"delta", status + "Content-Length: 0\r\nRetry-After: 5\r\n", 0, 5},
      {"any letter case, blanks", status + "retry-AFTER:\t 3 \r\n", 0, 3},
      {"bare LF line ends", "HTTP/1.1 429 x\nRetry-After: 4\n", 0, 4},
      {"the first of two", status + "Retry-After: 1\r\nRetry-After: 9\r\n", 0, 1},
      {"none", status + "Content-Length: 0\r\n", 0, std::nullopt},
      {"another header's name ends the same", status + "X-Retry-After: 4\r\n", 0, std::nullopt},
      {"the status line is no header", "HTTP/1.1 503 Retry-After: 9\r\n", 0, std::nullopt},
      {"not a number or a date", status + "Retry-After: later\r\n", 0, std::nullopt},
      // A date counts from the answer's Date line, whatever the local clock says.
      {"date against the answer's Date", status + "Date: Sun, 06 Nov 1994 08:49:37 GMT\r\n" +
                                             "Retry-After: Sun, 06 Nov 1994 08:49:42 GMT\r\n",
       kNov6 + 3600, 5},
      {"date, no Date line: the clock", status + "Retry-After: Sun, 06 Nov 1994 08:49:42 GMT\r\n",
       kNov6 + 1, 4},
      {"date, a Date line that is no date: the clock",
       status + "Date: yesterday\r\nRetry-After: Sun, 06 Nov 1994 08:49:42 GMT\r\n", kNov6, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RetryAfterIn(c.raw, c.clockNow), c.seconds);
  }
}

}  // namespace
}  // namespace ktv
