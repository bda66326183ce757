// OpenUrl hands the URL to the opener found in PATH as exactly one argument,
// byte for byte, with no shell in between, leaves no child behind, and takes
// the opener's failure within the verdict time as a failure.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/qt/qt_window.h"
#include "tests/support/server_process.h"

namespace fs = std::filesystem;

namespace {

class OpenUrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ktv_open_url_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    record_ = dir_ / "record";
    marker_ = dir_ / "marker";
    // The tests' stand-in opener logs each call as a line: the argument count,
    // then each argument after a tab.
    setenv("KTV_OPENER_LOG", record_.c_str(), 1);
    oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (ktv::test::TestsDir() + "/e2e/bin:" + oldPath_).c_str(), 1);
    ASSERT_EQ(chdir(dir_.c_str()), 0);  // a relative `touch marker` would land here
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    ASSERT_EQ(chdir("/"), 0);
    fs::remove_all(dir_);
  }

  // The arguments the stand-in saw; empty when it never ran within 10 s.
  std::vector<std::string> WaitForRecord() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string line;
    while (std::chrono::steady_clock::now() < deadline) {
      std::ifstream in(record_, std::ios::binary);
      std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!all.empty() && all.back() == '\n') {
        line = all.substr(0, all.size() - 1);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (line.empty()) return {};
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    if (line.back() == '\t') fields.push_back("");  // an empty last argument
    const std::string count = fields.front();
    fields.erase(fields.begin());
    EXPECT_EQ(std::to_string(fields.size()), count);
    return fields;
  }

  fs::path dir_, record_, marker_;
  std::string oldPath_;
};

TEST_F(OpenUrlTest, UrlReachesOpenerAsOneUntouchedArgument) {
  const std::string m = marker_.string();
  const std::vector<std::string> urls = {
      "https://www.ktvfinder.example",
      "https://pan.sample.lan/s/1001",
      "http://h/a b  c",                                        // spaces stay inside
      "http://h/?q=$(touch " + m + ")&r=`touch " + m + "`",     // substitutions
      "http://h/;touch " + m + ";|touch " + m + "&&touch " + m, // separators
      "http://h/'\"\\'\"$HOME ${PATH} > " + m + " < /dev/null *", // quotes, redirects, globs
      "-h",                                                     // stays an argument
  };
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    fs::remove(record_);
    ASSERT_TRUE(ktv::qt::LaunchOpener(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size()))));
    const std::vector<std::string> args = WaitForRecord();
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args[0], url);
  }
  EXPECT_FALSE(fs::exists(marker_)) << "a shell ran part of a URL";
}

TEST_F(OpenUrlTest, WindowConvertsGbkUrlToUtf8AndLeavesNoChild) {
  ktv::qt::QtMainWindow window;
  // GBK 中文 (D6 D0 CE C4) reaches the opener as UTF-8.
  window.OpenUrl(ktv::Text("http://h/\xD6\xD0\xCE\xC4?a=1&b=$(x)"));
  const std::vector<std::string> args = WaitForRecord();
  ASSERT_EQ(args.size(), 1u);
  EXPECT_EQ(args[0], "http://h/\xE4\xB8\xAD\xE6\x96\x87?a=1&b=$(x)");
  // The opener was started detached: nothing of ours is left to reap.
  int status = 0;
  errno = 0;
  EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

// The opener's own answer decides: a non-zero status within the verdict time
// is a failure; one still running then counts as opened and is not waited for.
TEST_F(OpenUrlTest, OpenerExitStatusWithinTheVerdictTimeDecides) {
  const struct {
    const char* name;
    const char* exitStatus;
    const char* delay;  // seconds the stand-in runs on after logging
    bool opened;
  } cases[] = {
      {"ends with 0", "0", "", true},
      {"no browser: ends with 3", "3", "", false},
      {"ends with 1 a little later", "1", "0.3", false},
      {"still running at the verdict, fails after it", "3", "3", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(record_);
    setenv("KTV_OPENER_EXIT", c.exitStatus, 1);
    setenv("KTV_OPENER_DELAY", c.delay, 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ktv::qt::LaunchOpener(QStringLiteral("https://pan.sample.lan/s/1001"),
                                    std::chrono::milliseconds(1000)),
              c.opened);
    // Never waits for an opener past the verdict time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    EXPECT_EQ(WaitForRecord(), std::vector<std::string>{"https://pan.sample.lan/s/1001"});
    int status = 0;
    errno = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << "a child of ours is left";
    EXPECT_EQ(errno, ECHILD);
  }
  unsetenv("KTV_OPENER_EXIT");
  unsetenv("KTV_OPENER_DELAY");
}

// The window waits for the opener's answer with its events still running.
TEST_F(OpenUrlTest, WindowReportsAFailedOpenerAndKeepsAnswering) {
  setenv("KTV_OPENER_EXIT", "3", 1);
  setenv("KTV_OPENER_DELAY", "0.5", 1);
  ktv::qt::QtMainWindow window;
  bool timerRan = false;
  QTimer::singleShot(50, [&timerRan] { timerRan = true; });
  EXPECT_FALSE(window.OpenUrl(ktv::Text("https://pan.sample.lan/s/1001")));
  EXPECT_TRUE(timerRan) << "the window's events waited for the opener";
  setenv("KTV_OPENER_EXIT", "0", 1);
  EXPECT_TRUE(window.OpenUrl(ktv::Text("https://pan.sample.lan/s/1001")));
  unsetenv("KTV_OPENER_EXIT");
  unsetenv("KTV_OPENER_DELAY");
}

TEST_F(OpenUrlTest, MissingOpenerIsNotFatal) {
  setenv("PATH", dir_.c_str(), 1);  // an empty folder: no opener anywhere
  EXPECT_FALSE(ktv::qt::LaunchOpener(QStringLiteral("https://www.ktvfinder.example")));
  ktv::qt::QtMainWindow window;
  EXPECT_FALSE(window.OpenUrl(ktv::Text("https://www.ktvfinder.example")));
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
