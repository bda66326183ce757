// OpenUrl hands the URL to the opener found in PATH as exactly one argument,
// byte for byte, with no shell in between, and leaves no child behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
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

TEST_F(OpenUrlTest, MissingOpenerIsNotFatal) {
  setenv("PATH", dir_.c_str(), 1);  // an empty folder: no opener anywhere
  EXPECT_FALSE(ktv::qt::LaunchOpener(QStringLiteral("https://www.ktvfinder.example")));
  ktv::qt::QtMainWindow window;
  window.OpenUrl(ktv::Text("https://www.ktvfinder.example"));  // reports nothing
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
