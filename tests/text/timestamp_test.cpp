// Unix timestamps from a queued fake clock (13 and 10 digits, UTC+8) and from
// the platform clock.
#include "text/timestamp.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/text_print.h"
#include "text/clock.h"

namespace ktv {
namespace {

// A clock that gives the queued readings in turn (the last one repeats).
std::vector<LocalDateTime> readings;
std::size_t nextReading = 0;

LocalDateTime QueuedClock() {
  const LocalDateTime t = readings[std::min(nextReading, readings.size() - 1)];
  ++nextReading;
  return t;
}

class TimestampTest : public ::testing::Test {
 protected:
  void SetUp() override { SetClockForTesting(&QueuedClock); }
  void TearDown() override { SetClockForTesting(nullptr); }

  static void Set(std::vector<LocalDateTime> clock) {
    readings = std::move(clock);
    nextReading = 0;
  }
};

struct Case {
  LocalDateTime at;
  const char* thirteen;
  const char* ten;
};

TEST_F(TimestampTest, FromOneReading) {
  const Case cases[] = {
      {{2020, 8, 5, 14, 0, 0, 42}, "1596607200042", "1596607200"},
      {{2020, 8, 5, 14, 0, 0, 0}, "1596607200000", "1596607200"},
      {{2020, 8, 5, 14, 0, 0, 7}, "1596607200007", "1596607200"},
      {{2020, 8, 5, 14, 0, 0, 999}, "1596607200999", "1596607200"},
      {{2024, 2, 29, 23, 59, 59, 123}, "1709222399123", "1709222399"},
      {{1970, 1, 1, 8, 0, 0, 0}, "0000000000000", "0000000000"},
      {{1970, 1, 1, 8, 0, 1, 5}, "1005000000000", "1005000000"},
      // Nine-digit seconds: the 13-digit form ends in a filled "0", the
      // 10-digit form ends in the first millisecond digit.
      {{2001, 9, 9, 9, 46, 39, 123}, "9999999991230", "9999999991"},
      {{2001, 9, 9, 9, 46, 40, 123}, "1000000000123", "1000000000"},
      // Before the epoch: negative, the same cutting and filling.
      {{1970, 1, 1, 7, 59, 59, 42}, "-104200000000", "-104200000"},
      {{1969, 12, 31, 8, 0, 0, 500}, "-864005000000", "-864005000"},
      {{1901, 12, 14, 4, 45, 52, 0}, "-2147483648000", "-214748364"},
      {{1600, 3, 1, 0, 0, 0, 1}, "-11670940800001", "-116709408"},
      // Past January 2038 the count goes on (held in 64 bits).
      {{2038, 1, 19, 11, 14, 7, 0}, "2147483647000", "2147483647"},
      {{2038, 1, 19, 11, 14, 8, 1}, "2147483648001", "2147483648"},
      {{2286, 11, 21, 1, 46, 40, 0}, "10000000000000", "1000000000"},
  };
  for (const Case& c : cases) {
    Set({c.at});
    EXPECT_EQ(UnixTimestampText(), Text(c.thirteen)) << c.thirteen;
    Set({c.at});
    EXPECT_EQ(UnixTimestampText(true), Text(c.ten)) << c.ten;
    Set({c.at});
    EXPECT_EQ(UnixTimestampText(false), Text(c.thirteen)) << c.thirteen;
  }
}

// Milliseconds from the first reading, seconds from the second: across a
// second boundary the milliseconds belong to the earlier second.
TEST_F(TimestampTest, TwoReadings) {
  Set({{2020, 8, 5, 14, 0, 0, 999}, {2020, 8, 5, 14, 0, 1, 0}});
  EXPECT_EQ(UnixTimestampText(), Text("1596607201999"));
  EXPECT_EQ(nextReading, 2u);
  Set({{2020, 8, 5, 14, 0, 0, 999}, {2020, 8, 5, 14, 0, 1, 0}});
  EXPECT_EQ(UnixTimestampText(true), Text("1596607201"));
}

// The real clock: a well-formed stamp near the machine's own Unix time.
TEST(Timestamp, PlatformClock) {
  SetClockForTesting(nullptr);
  const Text stamp = UnixTimestampText();
  ASSERT_EQ(stamp.length(), 13);
  for (char c : stamp.view()) EXPECT_TRUE(c >= '0' && c <= '9') << stamp.str();
  EXPECT_GT(stamp.str(), std::string("1700000000000"));
  const LocalDateTime now = ReadLocalClock();
  EXPECT_GE(now.millisecond, 0);
  EXPECT_LE(now.millisecond, 999);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_EQ(UnixTimestampText(true).length(), 10);
}

}  // namespace
}  // namespace ktv
