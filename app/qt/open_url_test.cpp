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
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/qt/qt_window.h"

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
    // The stand-in opener writes its argument count and then each argument
    // followed by a zero byte, into a file it renames into place when done.
    const fs::path opener = dir_ / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\n"
                          << "out='" << record_.string() << "'\n"
                          << "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; }"
                          << " > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n";
    fs::permissions(opener, fs::perms::owner_all);
    oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir_.string() + ":" + oldPath_).c_str(), 1);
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
    while (!fs::exists(record_) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(record_, std::ios::binary);
    std::string count;
    if (!std::getline(in, count)) return {};
    std::vector<std::string> args;
    std::string arg;
    while (std::getline(in, arg, '\0')) args.push_back(arg);
    EXPECT_EQ(std::to_string(args.size()), count);
    return args;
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
  setenv("PATH", dir_.c_str(), 1);
  fs::remove(dir_ / "xdg-open");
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
