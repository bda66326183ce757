// The settings file: what the reader makes of good and damaged files, a key
// set with the rest kept, and a write interrupted at every step.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <system_error>
#include <string>
#include <thread>
#include <vector>

#include "app/start/launch_options.h"
#include "app/user_files/settings_file.h"
#include "app/user_files/user_files.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_print.h"
#include "tests/support/utf8_args.h"

namespace ktv {
namespace {

bool Contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

using test::TempFolder;

// ---- the reader ----

TEST(SettingsFile, ListFirstIsOnOrOff) {
  EXPECT_EQ(ParseSettings("list_first = on\n").settings.listFirst, std::optional<bool>(true));
  EXPECT_EQ(ParseSettings("list_first = OFF\n").settings.listFirst, std::optional<bool>(false));
  const SettingsRead bad = ParseSettings("list_first = first\nhistory = off\n");
  EXPECT_EQ(bad.settings.listFirst, std::nullopt);
  EXPECT_EQ(bad.settings.history, std::optional<bool>(false));
  ASSERT_EQ(bad.problems.size(), 1u);
  EXPECT_NE(bad.problems[0].find("第 1 行：list_first 不能用“first”：只能是 on 或 off，跳过"), std::string::npos);
}

TEST(SettingsFile, ReadsWhatItCanAndNamesTheRest) {
  struct Case {
    const char* name;
    std::string contents;
    std::optional<Text> catalogue;
    std::optional<Text> proxy;
    std::optional<bool> history;
    std::vector<std::string> problems;  // each a part of one problem line, in order
  };
  const Case cases[] = {
      {"every key", "catalogue = http://ktv.example:8080\nproxy = 10.0.0.1:3128\nhistory = off\n",
       Text("http://ktv.example:8080"), Text("10.0.0.1:3128"), false, {}},
      {"comments, blank lines, no spaces, tabs",
       "# a comment\n\n   # indented comment\ncatalogue=https://a.example/\n\tproxy\t=\thttp://p.example:80/ \n",
       Text("https://a.example"), Text("p.example:80"), std::nullopt, {}},
      {"CR LF and a BOM", "\xEF\xBB\xBF" "catalogue = http://crlf.example\r\nhistory = ON\r\n",
       Text("http://crlf.example"), std::nullopt, true, {}},
      {"no line break at the end", "history = on", std::nullopt, std::nullopt, true, {}},
      {"a comment after a value", "history = off   # private\n", std::nullopt, std::nullopt,
       false, {}},
      {"the last of a key wins", "history = on\nhistory = off\n", std::nullopt, std::nullopt,
       false, {}},
      {"unknown key and a line without =",
       "colour = red\njust words\ncatalogue = http://ok.example\n", Text("http://ok.example"),
       std::nullopt, std::nullopt, {"第 1 行：未知的键“colour”，跳过", "第 2 行：“just words”不是“键 = 值”，跳过"}},
      {"bad values leave the rest",
       "catalogue = ftp://x\nproxy = p.example\nproxy = https://p.example:1\nhistory = maybe\n"
       "proxy = 127.0.0.1:8080\n",
       std::nullopt, Text("127.0.0.1:8080"), std::nullopt,
       {"第 1 行：catalogue 不能用“ftp://x”：它不是以 http:// 或 https:// 开头，跳过",
        "第 2 行：proxy 不能用“p.example”：缺少 :端口，跳过", "第 3 行：",
        "第 4 行：history 不能用“maybe”"}},
      {"a bad value does not undo a good one", "history = off\nhistory = 1\n", std::nullopt,
       std::nullopt, false, {"第 2 行："}},
      {"an empty key", " = value\n", std::nullopt, std::nullopt, std::nullopt, {"第 1 行："}},
      {"a control byte is not echoed", "k\x1b[2J = v\n", std::nullopt, std::nullopt, std::nullopt,
       {"未知的键“k?[2J”"}},
      {"not UTF-8", "catalogue = http://gbk.example\n# \xC7\xE7\xCC\xEC\n", std::nullopt,
       std::nullopt, std::nullopt, {"不是 UTF-8 文本"}},
      {"an overlong UTF-8 form", "history = off\n# \xC0\xAF\n", std::nullopt, std::nullopt,
       std::nullopt, {"不是 UTF-8 文本"}},
      {"a cut UTF-8 character at the end", "history = off\n# \xE6\x99", std::nullopt,
       std::nullopt, std::nullopt, {"不是 UTF-8 文本"}},
      {"UTF-8 comments are fine", "# \xE6\x99\xB4\xE5\xA4\xA9\nhistory = off\n", std::nullopt,
       std::nullopt, false, {}},
      {"empty", "", std::nullopt, std::nullopt, std::nullopt, {}},
      {"a NUL byte is a bad line", std::string("history = off\nx\0y = 1\n", 22), std::nullopt,
       std::nullopt, false, {"第 2 行："}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsRead read = ParseSettings(c.contents);
    EXPECT_EQ(read.settings.catalogueBase, c.catalogue);
    EXPECT_EQ(read.settings.proxy, c.proxy);
    EXPECT_EQ(read.settings.history, c.history);
    ASSERT_EQ(read.problems.size(), c.problems.size()) << Joined(read.problems);
    for (std::size_t i = 0; i < c.problems.size(); ++i) {
      EXPECT_TRUE(Contains(read.problems[i], c.problems[i])) << read.problems[i];
      EXPECT_EQ(read.problems[i].find('\x1b'), std::string::npos);
    }
  }
}

TEST(SettingsFile, FilesThatAreNotSettingsCountAsAbsent) {
  TempFolder folder;
  const std::string good = folder.File("good.conf");
  ASSERT_TRUE(ReplaceFileContents(good, "history = off\n"));
  EXPECT_EQ(ReadSettingsFile(good).settings.history, false);

  const std::string huge = folder.File("huge.conf");
  ASSERT_TRUE(ReplaceFileContents(huge, "history = off\n" + std::string(kMostSettingsFileBytes, '#')));
  const std::string empty = folder.File("empty.conf");
  ASSERT_TRUE(ReplaceFileContents(empty, ""));
  for (const std::string& path : {huge, empty, folder.File("missing.conf"), folder.path()}) {
    SCOPED_TRACE(path);
    const SettingsRead read = ReadSettingsFile(path);
    EXPECT_FALSE(read.settings.history.has_value());
    EXPECT_FALSE(read.settings.catalogueBase.has_value());
    // Only the file too large to read is named, once.
    if (path == huge) {
      ASSERT_EQ(read.problems.size(), 1u);
      EXPECT_EQ(read.problems[0], huge + "：文件超过 64 KB，整个文件都没有使用");
    } else {
      EXPECT_TRUE(read.problems.empty());
    }
  }
  // 64 KB itself is still read.
  const std::string full = folder.File("full.conf");
  const std::string line = "history = off\n";
  ASSERT_TRUE(
      ReplaceFileContents(full, line + std::string(kMostSettingsFileBytes - line.size(), '#')));
  EXPECT_EQ(ReadSettingsFile(full).settings.history, false);
  EXPECT_TRUE(ReadSettingsFile(full).problems.empty());
  // A problem names the file it is in.
  const std::string bad = folder.File("bad.conf");
  ASSERT_TRUE(ReplaceFileContents(bad, "colour = red\n"));
  ASSERT_EQ(ReadSettingsFile(bad).problems.size(), 1u);
  EXPECT_TRUE(Contains(ReadSettingsFile(bad).problems[0], bad + "：第 1 行："));
}

TEST(SettingsFile, SettingAKeyKeepsEverythingElse) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {"new file", "", "proxy = h:1\n"},
      {"appended", "# mine\nhistory = off\n", "# mine\nhistory = off\nproxy = h:1\n"},
      {"replaced in place, duplicates dropped",
       "proxy = old:1\n# keep\nproxy=older:2\nhistory = on\n",
       "proxy = h:1\n# keep\nhistory = on\n"},
      {"a commented key is not the key", "# proxy = x:1\n", "# proxy = x:1\nproxy = h:1\n"},
      {"CR LF stays CR LF", "history = on\r\nproxy = a:2\r\n", "history = on\r\nproxy = h:1\r\n"},
      {"a BOM stays, the lines stay", "\xEF\xBB\xBFproxy = a:2\n", "\xEF\xBB\xBFproxy = h:1\n"},
      // Dropping the first BOM would have made the second one the file's own,
      // and the line behind it a setting it was not before.
      {"a second BOM stays part of its line", "\xEF\xBB\xBF\xEF\xBB\xBF" "catalogue = http://a\n",
       "\xEF\xBB\xBF\xEF\xBB\xBF" "catalogue = http://a\nproxy = h:1\n"},
      {"unknown lines stay", "colour = red\nnot a setting\n",
       "colour = red\nnot a setting\nproxy = h:1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WithSetting(c.before, "proxy", "h:1"), c.after);
  }
}

// ---- atomic replacement ----

TEST(SettingsFile, AnInterruptedWriteLeavesTheOldFileWhole) {
  TempFolder folder;
  const std::string path = folder.File(kSettingsFileName);
  const std::string before = "catalogue = http://old.example\nhistory = on\n";
  const std::string after = "catalogue = http://new.example\nhistory = off\n" +
                            std::string(20000, '#') + "\n";
  const WriteStop stops[] = {WriteStop::HalfWritten, WriteStop::AfterWrite,
                             WriteStop::AfterFlush, WriteStop::BeforeRename};
  for (const WriteStop stop : stops) {
    SCOPED_TRACE(static_cast<int>(stop));
    ASSERT_TRUE(ReplaceFileContents(path, before));
    EXPECT_FALSE(ReplaceFileContents(path, after, nullptr, stop));
    EXPECT_EQ(ReadSmallFile(path, kMostSettingsFileBytes), before);
    EXPECT_EQ(ReadSettingsFile(path).settings.catalogueBase, Text("http://old.example"));
    // The next write after a crash still replaces it whole.
    ASSERT_TRUE(ReplaceFileContents(path, after));
    EXPECT_EQ(ReadSmallFile(path, kMostSettingsFileBytes), after);
  }
}

// Saves racing on one file each keep every other's key: the read, the change
// and the write happen under one lock (threads here, runs in real use; the
// lock is per open file, so it keeps threads apart as it does processes).
TEST(SettingsFile, SavesAtTheSameTimeKeepEveryKey) {
  TempFolder folder;
  const std::string path = folder.File(kSettingsFileName);
  constexpr int kSavers = 4, kRounds = 8;
  std::vector<std::thread> savers;
  std::vector<std::string> failures(kSavers);
  for (int t = 0; t < kSavers; ++t) {
    savers.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        std::string reason;
        if (!SaveSetting(path, "key" + std::to_string(t), std::to_string(round), &reason)) {
          failures[t] = reason;
        }
      }
    });
  }
  for (std::thread& saver : savers) saver.join();
  const std::optional<std::string> saved = ReadSmallFile(path, kMostSettingsFileBytes);
  ASSERT_TRUE(saved.has_value());
  for (int t = 0; t < kSavers; ++t) {
    EXPECT_EQ(failures[t], "");
    EXPECT_TRUE(Contains(*saved, "key" + std::to_string(t) + " = " + std::to_string(kRounds - 1)))
        << *saved;
  }
  // The lock is a file of its own beside the settings, held by nobody now.
  EXPECT_TRUE(PathExists(path + ".lock"));
  const FileLock again(path + ".lock", 0);
  EXPECT_TRUE(again.held()) << again.reason();
}

// A settings file that is a link into a dotfiles folder stays a link: a save
// writes the file it leads to, link after link, or creates it there.
TEST(SettingsFile, SavingThroughALinkWritesWhereItLeads) {
  if (test::UnderWine()) GTEST_SKIP() << "links are the Linux build's concern";
  namespace fs = std::filesystem;
  TempFolder folder;
  const fs::path dotfiles = folder.File("dotfiles"), config = folder.File("config");
  fs::create_directories(dotfiles);
  fs::create_directories(config);
  const fs::path target = dotfiles / "ktvfinder.conf";
  ASSERT_TRUE(ReplaceFileContents(target.string(), "# mine\nhistory = off\n"));
  const fs::path link = config / kSettingsFileName, second = config / "second.conf";
  fs::create_symlink("../dotfiles/ktvfinder.conf", link);  // relative to its folder
  fs::create_symlink(link, second);                        // a link to the link
  std::string reason;
  ASSERT_TRUE(SaveSetting(link.string(), kProxyKey, "p.example:1", &reason)) << reason;
  ASSERT_TRUE(SaveSetting(second.string(), kCatalogueKey, "http://c.example", &reason)) << reason;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_symlink(second));
  EXPECT_EQ(ReadSmallFile(target.string(), kMostSettingsFileBytes),
            "# mine\nhistory = off\nproxy = p.example:1\ncatalogue = http://c.example\n");
  // A link to a file not there yet: the file is made where the link leads.
  const fs::path dangling = config / "new.conf";
  fs::create_symlink(dotfiles / "new.conf", dangling);
  ASSERT_TRUE(SaveSetting(dangling.string(), kProxyKey, "p.example:2", &reason)) << reason;
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_EQ(ReadSettingsFile((dotfiles / "new.conf").string()).settings.proxy,
            Text("p.example:2"));
  // No temporary is left in either folder.
  for (const fs::path& dir : {dotfiles, config}) {
    for (const auto& entry : fs::directory_iterator(dir)) {
      EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
    }
  }
}

TEST(SettingsFile, WritesCreateTheFolderAndRefuseToOverwriteWhatIsNotSettings) {
  TempFolder folder;
  const std::string path = JoinPath(JoinPath(folder.path(), "deeper"), "x.conf");
  std::string reason;
  ASSERT_TRUE(SaveSetting(path, kCatalogueKey, "http://a.example", &reason)) << reason;
  ASSERT_TRUE(SaveSetting(path, kProxyKey, "p.example:8080", &reason)) << reason;
  const SettingsRead read = ReadSettingsFile(path);
  EXPECT_EQ(read.settings.catalogueBase, Text("http://a.example"));
  EXPECT_EQ(read.settings.proxy, Text("p.example:8080"));
  EXPECT_TRUE(read.problems.empty()) << Joined(read.problems);
  RemoveFile(path);

  const std::string gbk = folder.File("gbk.conf");
  ASSERT_TRUE(ReplaceFileContents(gbk, "# \xC7\xE7\n"));
  EXPECT_FALSE(SaveSetting(gbk, kProxyKey, "p:1", &reason));
  EXPECT_TRUE(Contains(reason, "UTF-8"));
  EXPECT_EQ(ReadSmallFile(gbk, 100), "# \xC7\xE7\n");
  // A folder where the file should be is left alone.
  EXPECT_FALSE(SaveSetting(folder.path(), kProxyKey, "p:1", &reason));
}

// A proxy's password is never shown back, wherever the proxy was refused.
TEST(SettingsOptions, RefusedProxiesHideTheirPassword) {
  const LaunchOptions refused =
      ReadLaunchOptions(test::Utf8Args({"--proxy", "http://me:hunter2@p.example:3128"}), std::nullopt);
  EXPECT_EQ(refused.action, LaunchAction::Refuse);
  EXPECT_TRUE(Contains(refused.message.str(), "--proxy 给出的“http://me:***@p.example:3128”"))
      << refused.message.str();
  const SettingsRead read = ParseSettings("proxy = me:hunter2@p.example:3128\n");
  ASSERT_EQ(read.problems.size(), 1u);
  EXPECT_TRUE(Contains(read.problems[0], "proxy 不能用“me:***@p.example:3128”"))
      << read.problems[0];
  EXPECT_FALSE(Contains(refused.message.str() + read.problems[0], "hunter2"));
}

}  // namespace
}  // namespace ktv
