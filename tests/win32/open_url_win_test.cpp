// The Windows opener under Wine: an address of any length the address check
// lets through reaches the desktop's opener whole, and the program lives on.
// Wine's own shell ends the program from 997 characters on; real Windows
// would start a browser here, so the test runs under Wine only.
#include "app/win32/open_url_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "app/catalogue/web_address.h"

namespace ktv::win32 {
namespace {

// The stand-in opener's log (a Unix path), read through Wine's drive Z:.
std::string ReadLog(const std::string& unixPath) {
  std::ifstream in("Z:" + unixPath, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The log once it holds a whole new line past `before` bytes; empty after 30 s.
std::string WaitForLine(const std::string& log, std::size_t before) {
  for (int i = 0; i < 3000; ++i) {
    const std::string all = ReadLog(log);
    if (all.size() > before && all.back() == '\n') return all.substr(before);
    Sleep(10);
  }
  return {};
}

std::string AddressOf(std::size_t length) {
  const std::string start = "https://long.sample.lan/";
  return start + std::string(length - start.size(), 'a');
}

TEST(OpenWebAddress, UnderWineEveryLengthTheCheckAllowsReachesTheOpener) {
  if (!RunningUnderWine()) GTEST_SKIP() << "would open a browser on this machine";
  const char* log = std::getenv("KTV_OPENER_LOG");
  ASSERT_NE(log, nullptr);
  std::ofstream("Z:" + std::string(log), std::ios::trunc).close();
  const std::size_t lengths[] = {kMostWineShellAddressChars, kMostWineShellAddressChars + 1,
                                 static_cast<std::size_t>(kMostWebAddressBytes)};
  for (const std::size_t length : lengths) {
    SCOPED_TRACE(length);
    const std::size_t before = ReadLog(log).size();
    const std::string url = AddressOf(length);
    ASSERT_TRUE(OpenWebAddress(Text(url.c_str())));
    EXPECT_EQ(WaitForLine(log, before), "1\t" + url + "\n");
  }
  // Past the check's bound nothing is started at all.
  const std::size_t before = ReadLog(log).size();
  EXPECT_FALSE(OpenWebAddress(Text(AddressOf(kMostWebAddressBytes + 1).c_str())));
  Sleep(1000);
  EXPECT_EQ(ReadLog(log).size(), before);
}

}  // namespace
}  // namespace ktv::win32
