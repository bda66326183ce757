// The settings file and recent searches: what the reader makes of good and
// damaged files, the precedence of the four sources, the settings options on
// the command line, and a write interrupted at every step.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <system_error>
#include <string>
#include <vector>

#include "app/start/launch_options.h"
#include "app/user_files/recent_searches.h"
#include "app/user_files/settings_file.h"
#include "app/start/start_settings.h"
#include "app/user_files/user_files.h"
#include "tests/support/server_process.h"
#include "tests/support/text_print.h"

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

// A fresh folder path for one test, removed with what it holds afterwards.
class TempFolder {
 public:
  TempFolder() : path_(test::HostPath(test::TempPath("ktv-settings"))) {}
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string File(const std::string& name) const { return JoinPath(path_, name); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// ---- the reader ----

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
       std::nullopt, std::nullopt, {"line 1: unknown key \"colour\"", "line 2: \"just words\""}},
      {"bad values leave the rest",
       "catalogue = ftp://x\nproxy = p.example\nproxy = https://p.example:1\nhistory = maybe\n"
       "proxy = 127.0.0.1:8080\n",
       std::nullopt, Text("127.0.0.1:8080"), std::nullopt,
       {"line 1: cannot use \"ftp://x\" for catalogue", "line 2: cannot use \"p.example\" for proxy",
        "line 3:", "line 4: cannot use \"maybe\" for history"}},
      {"a bad value does not undo a good one", "history = off\nhistory = 1\n", std::nullopt,
       std::nullopt, false, {"line 2:"}},
      {"an empty key", " = value\n", std::nullopt, std::nullopt, std::nullopt, {"line 1:"}},
      {"a control byte is not echoed", "k\x1b[2J = v\n", std::nullopt, std::nullopt, std::nullopt,
       {"unknown key \"k?[2J\""}},
      {"not UTF-8", "catalogue = http://gbk.example\n# \xC7\xE7\xCC\xEC\n", std::nullopt,
       std::nullopt, std::nullopt, {"not UTF-8"}},
      {"an overlong UTF-8 form", "history = off\n# \xC0\xAF\n", std::nullopt, std::nullopt,
       std::nullopt, {"not UTF-8"}},
      {"a cut UTF-8 character at the end", "history = off\n# \xE6\x99", std::nullopt,
       std::nullopt, std::nullopt, {"not UTF-8"}},
      {"UTF-8 comments are fine", "# \xE6\x99\xB4\xE5\xA4\xA9\nhistory = off\n", std::nullopt,
       std::nullopt, false, {}},
      {"empty", "", std::nullopt, std::nullopt, std::nullopt, {}},
      {"a NUL byte is a bad line", std::string("history = off\nx\0y = 1\n", 22), std::nullopt,
       std::nullopt, false, {"line 2:"}},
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
    EXPECT_TRUE(read.problems.empty());
  }
  // A problem names the file it is in.
  const std::string bad = folder.File("bad.conf");
  ASSERT_TRUE(ReplaceFileContents(bad, "colour = red\n"));
  ASSERT_EQ(ReadSettingsFile(bad).problems.size(), 1u);
  EXPECT_TRUE(Contains(ReadSettingsFile(bad).problems[0], bad + ": line 1:"));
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

// ---- the command line and the four sources ----

TEST(SettingsOptions, CommandLine) {
  const std::optional<Text> unset;
  struct Case {
    const char* name;
    std::vector<Text> args;
    LaunchAction action;
    std::optional<Text> proxy;
    bool save;
    bool insecure;
    std::optional<Text> config;
  };
  const Case cases[] = {
      {"none", {}, LaunchAction::Run, std::nullopt, false, false, std::nullopt},
      {"proxy", {"--proxy", "p.example:3128"}, LaunchAction::Run, Text("p.example:3128"), false,
       false, std::nullopt},
      {"proxy= with http://", {"--proxy=http://10.1.2.3:80/"}, LaunchAction::Run,
       Text("10.1.2.3:80"), false, false, std::nullopt},
      {"proxy without a port", {"--proxy", "p.example"}, LaunchAction::Refuse, std::nullopt,
       false, false, std::nullopt},
      {"https proxy", {"--proxy", "https://p.example:1"}, LaunchAction::Refuse, std::nullopt,
       false, false, std::nullopt},
      {"proxy with a user", {"--proxy", "u@p.example:1"}, LaunchAction::Refuse, std::nullopt,
       false, false, std::nullopt},
      {"proxy with a path", {"--proxy", "p.example:1/x"}, LaunchAction::Refuse, std::nullopt,
       false, false, std::nullopt},
      {"proxy port out of range", {"--proxy", "p.example:65536"}, LaunchAction::Refuse,
       std::nullopt, false, false, std::nullopt},
      {"proxy with a line break", {"--proxy", "p.example:1\r\nX: y"}, LaunchAction::Refuse,
       std::nullopt, false, false, std::nullopt},
      {"proxy without a value", {"--proxy"}, LaunchAction::Refuse, std::nullopt, false, false,
       std::nullopt},
      {"config", {"--config", "/tmp/k.conf", "--insecure"}, LaunchAction::Run, std::nullopt,
       false, true, Text("/tmp/k.conf")},
      {"config without a file", {"--config"}, LaunchAction::Refuse, std::nullopt, false, false,
       std::nullopt},
      {"empty config", {"--config="}, LaunchAction::Refuse, std::nullopt, false, false,
       std::nullopt},
      {"save a catalogue", {"--catalogue", "http://c.example", "--save"}, LaunchAction::Run,
       std::nullopt, true, false, std::nullopt},
      {"save a proxy", {"--save", "--proxy", "p:1"}, LaunchAction::Run, Text("p:1"), true, false,
       std::nullopt},
      {"save with nothing to save", {"--save"}, LaunchAction::Refuse, std::nullopt, false, false,
       std::nullopt},
      {"a near name is unknown", {"--proxies", "p:1"}, LaunchAction::Refuse, std::nullopt, false,
       false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LaunchOptions got = ReadLaunchOptions(c.args, unset);
    EXPECT_EQ(got.action, c.action);
    if (c.action == LaunchAction::Refuse) {
      EXPECT_EQ(got.exitCode, kRefusedExitCode);
      EXPECT_EQ(got.message.view().find('\r'), std::string_view::npos);
      continue;
    }
    EXPECT_EQ(got.settings.proxy, c.proxy);
    EXPECT_EQ(got.settings.save, c.save);
    EXPECT_EQ(got.settings.insecure, c.insecure);
    EXPECT_EQ(got.settings.configPath, c.config);
  }
}

TEST(SettingsOptions, CommandLineThenEnvironmentThenFileThenBuiltIn) {
  TempFolder folder;
  const std::string file = folder.File(kSettingsFileName);
  const std::string fileSettings =
      "catalogue = http://file.example\nproxy = file.example:1\nhistory = off\n";
  struct Case {
    const char* name;
    std::vector<Text> args;
    std::optional<Text> catalogueVariable;
    std::optional<Text> proxyVariable;
    bool withFile;
    const char* catalogue;
    const char* proxy;
    bool history;
  };
  const Case cases[] = {
      {"built in", {}, std::nullopt, std::nullopt, false, "", "", true},
      {"file", {}, std::nullopt, std::nullopt, true, "http://file.example", "file.example:1",
       false},
      {"environment over file", {}, Text("http://env.example"), Text("env.example:2"), true,
       "http://env.example", "env.example:2", false},
      {"command line over environment",
       {"--catalogue", "http://cli.example", "--proxy", "cli.example:3"}, Text("http://env.example"),
       Text("env.example:2"), true, "http://cli.example", "cli.example:3", false},
      {"an empty variable counts as not set", {}, Text(""), Text(""), true, "http://file.example",
       "file.example:1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.withFile) {
      ASSERT_TRUE(ReplaceFileContents(file, fileSettings));
    } else {
      RemoveFile(file);
    }
    const LaunchOptions launch = ReadLaunchOptions(c.args, c.catalogueVariable);
    ASSERT_EQ(launch.action, LaunchAction::Run);
    const StartSettings start = ChooseStartSettings(launch, c.proxyVariable, folder.path());
    EXPECT_FALSE(start.exitNow);
    EXPECT_EQ(start.settingsPath, file);
    EXPECT_EQ(start.historyPath, JoinPath(folder.path(), kHistoryFileName));
    EXPECT_EQ(start.catalogueBase, Text(c.catalogue));
    EXPECT_EQ(start.proxy, Text(c.proxy));
    EXPECT_EQ(start.history, c.history);
  }
  // A bad proxy variable stops the start, as a bad catalogue variable does.
  const StartSettings refused = ChooseStartSettings(ReadLaunchOptions({}, std::nullopt),
                                                    Text("no-port.example"), folder.path());
  EXPECT_TRUE(refused.exitNow);
  EXPECT_EQ(refused.exitCode, kRefusedExitCode);
  EXPECT_TRUE(Contains(refused.message, kProxyVariable));
}

TEST(SettingsOptions, SaveWritesTheGivenValuesToTheNamedFile) {
  TempFolder folder;
  const std::string file = folder.File("named.conf");
  ASSERT_TRUE(ReplaceFileContents(file, "# mine\nhistory = off\n"));
  const LaunchOptions launch = ReadLaunchOptions(
      {"--config", Text(file), "--catalogue", "http://saved.example/", "--proxy", "p:9", "--save"},
      Text("http://env.example"));
  const StartSettings saved = ChooseStartSettings(launch, std::nullopt, "/nonexistent-folder");
  EXPECT_TRUE(saved.exitNow);
  EXPECT_EQ(saved.exitCode, 0) << saved.message;
  EXPECT_EQ(ReadSmallFile(file, 1000),
            "# mine\nhistory = off\ncatalogue = http://saved.example\nproxy = p:9\n");
  // The next start without options uses them.
  const StartSettings next =
      ChooseStartSettings(ReadLaunchOptions({"--config", Text(file)}, std::nullopt),
                          std::nullopt, "/nonexistent-folder");
  EXPECT_EQ(next.catalogueBase, Text("http://saved.example"));
  EXPECT_EQ(next.proxy, Text("p:9"));
  EXPECT_FALSE(next.history);
}

// The reason a save failed names the file; a name that would reorder the
// terminal's line reaches it only as '?'.
TEST(SettingsOptions, SaveFailureNamesTheFileSafely) {
  TempFolder folder;
  const std::string file = folder.File("x\xE2\x80\xAE" "fnoc.conf");
  ASSERT_TRUE(ReplaceFileContents(file, "# \xC7\xE7\n"));  // GBK: not saved over
  const LaunchOptions launch =
      ReadLaunchOptions({"--config", Text(file), "--proxy", "p:9", "--save"}, std::nullopt);
  const StartSettings saved = ChooseStartSettings(launch, std::nullopt, "/nonexistent-folder");
  EXPECT_TRUE(saved.exitNow);
  EXPECT_EQ(saved.exitCode, 1);
  EXPECT_TRUE(Contains(saved.message, "x?fnoc.conf is not UTF-8")) << saved.message;
}

// ---- recent searches ----

TEST(RecentSearches, NewestFirstOnceEachBounded) {
  RecentSearches recent;
  for (const char* title : {"a", "b", "a", "", "c\nd", "c"}) recent.Add(Text(title));
  EXPECT_EQ(recent.Titles(), (std::vector<Text>{"c", "a", "b"}));
  recent.Add(Text(std::string(kMostRecentTitleBytes + 1, 'x')));
  recent.Add(Text(std::string(kMostRecentTitleBytes, 'y')));
  EXPECT_EQ(recent.Titles().size(), 4u);
  for (int i = 0; i < 60; ++i) recent.Add(Text("t" + std::to_string(i)));
  ASSERT_EQ(recent.Titles().size(), kMostRecentSearches);
  EXPECT_EQ(recent.Titles().front(), Text("t59"));
  recent.Remove(Text("t59"));
  EXPECT_EQ(recent.Titles().front(), Text("t58"));
}

TEST(RecentSearches, MatchingHoldsWhatWasTyped) {
  RecentSearches recent;
  // 晴天, 天黑黑, Love Story: "\xCC\xEC" is 天; "\xC7\xE7\xCC" must not be found
  // across the boundary of 晴 and 天 in other titles.
  for (const char* title : {"Love Story", "\xCC\xEC\xBA\xDA\xBA\xDA", "\xC7\xE7\xCC\xEC"}) {
    recent.Add(Text(title));
  }
  struct Case {
    const char* typed;
    std::vector<Text> found;
  };
  const Case cases[] = {
      {"", {"\xC7\xE7\xCC\xEC", "\xCC\xEC\xBA\xDA\xBA\xDA", "Love Story"}},
      {"\xCC\xEC", {"\xC7\xE7\xCC\xEC", "\xCC\xEC\xBA\xDA\xBA\xDA"}},
      {"story", {"Love Story"}},
      {"\xE7\xCC", {}},  // the middle of two characters is no match
      {"zzz", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(recent.Matching(Text(c.typed)), c.found);
  }
}

TEST(RecentSearches, KeptInAFileThatSurvivesDamage) {
  TempFolder folder;
  const std::string path = folder.File(kHistoryFileName);
  {
    RecentSearches recent(path);
    recent.Load();
    recent.Add(Text("first"));
    recent.Add(Text("\xC7\xE7\xCC\xEC"));
  }
  EXPECT_EQ(ReadSmallFile(path, 1000), "\xE6\x99\xB4\xE5\xA4\xA9\nfirst\n");  // UTF-8
  RecentSearches again(path);
  again.Load();
  EXPECT_EQ(again.Titles(), (std::vector<Text>{"\xC7\xE7\xCC\xEC", "first"}));

  // Bad lines are skipped, the rest is read; a huge file is not read at all.
  ASSERT_TRUE(ReplaceFileContents(path, "good\r\n\xC7\xE7\ngood\n\n" + std::string(300, 'x') +
                                    "\nalso good"));
  again.Load();
  EXPECT_EQ(again.Titles(), (std::vector<Text>{"good", "also good"}));
  ASSERT_TRUE(ReplaceFileContents(path, std::string(kMostHistoryFileBytes + 1, 'x')));
  again.Load();
  EXPECT_TRUE(again.Titles().empty());
}

TEST(RecentSearches, OffNeitherReadsNorWritesAndRemovesTheFile) {
  TempFolder folder;
  const std::string path = folder.File(kHistoryFileName);
  ASSERT_TRUE(ReplaceFileContents(path, "old\n"));
  RecentSearches off = RecentSearches::ForRun(false, path);
  EXPECT_FALSE(PathExists(path));
  off.Add(Text("secret"));
  EXPECT_FALSE(PathExists(path));
  EXPECT_TRUE(off.Matching(Text("")).empty());

  RecentSearches on = RecentSearches::ForRun(true, path);
  on.Add(Text("kept"));
  EXPECT_EQ(ReadSmallFile(path, 100), "kept\n");
  on.Remove(Text("kept"));
  EXPECT_EQ(ReadSmallFile(path, 100), "");
}

}  // namespace
}  // namespace ktv
