// The start both programs share: what it decides from the command line, the
// environment and the settings file, before any window or request.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/start/start_up.h"
#include "app/user_files/settings_file.h"
#include "app/user_files/user_files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_print.h"
#include "tests/support/utf8_args.h"

namespace ktv {
namespace {

// Builds StartInputs in the order args, catalogue variable, proxy variable, folder. Both variables
// default to unset, so most tests run with no environment.
StartPlan Plan(const std::vector<std::string>& args, const std::string& folder,
               std::optional<Utf8> catalogueVariable = std::nullopt,
               std::optional<Utf8> proxyVariable = std::nullopt) {
  return PlanStart({test::Utf8Args(args), std::move(catalogueVariable), std::move(proxyVariable),
                    folder});
}

// Every case must end the program. toError is whether the message is marked as an error, and says
// is only a fragment, so the wording around it can change without breaking the test.
TEST(StartUp, AnswersThatEndTheProgram) {
  test::TempFolder folder;
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::optional<Utf8> proxyVariable;
    int exitCode;
    bool toError;
    std::string says;  // a part of the message
  };
  // --version, --help and a save end with 0 and no error flag; refused input ends with
  // kRefusedExitCode. The missing list's file is never created in the folder.
  const Case cases[] = {
      {"version", {"--version"}, std::nullopt, 0, false, "ktvfinder "},
      {"help", {"--help"}, std::nullopt, 0, false, "--search 歌名"},
      {"unknown option", {"--bogus"}, std::nullopt, kRefusedExitCode, true, "未知的选项“--bogus”"},
      {"bad proxy variable", {}, Utf8("nope"), kRefusedExitCode, true,
       "不能使用 KTVFINDER_PROXY 的值：缺少 :端口"},
      {"save", {"--proxy", "192.0.2.1:3128", "--save"}, std::nullopt, 0, false, "已保存到 "},
      // A wrong name and a folder ask for different fixes, so they read apart.
      {"a missing list", {"--search-file", folder.File("none.txt")}, std::nullopt,
       kRefusedExitCode, true, "\"" + folder.File("none.txt") + "\"：找不到歌单文件"},
      {"a folder for a list", {"--search-file", folder.path()}, std::nullopt, kRefusedExitCode,
       true, "\"" + folder.path() + "\"：歌单是一个文件夹，不是文件"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the proxy variable varies per case; the catalogue variable stays unset.
    const StartPlan plan = Plan(c.args, folder.path(), std::nullopt, c.proxyVariable);
    EXPECT_EQ(plan.then, StartThen::Exit);
    EXPECT_EQ(plan.exitCode, c.exitCode);
    EXPECT_EQ(plan.messageIsError, c.toError);
    EXPECT_NE(plan.message.find(c.says), std::string::npos) << plan.message;
  }
}

TEST(StartUp, SearchKeepsItsTitleAsUtf8) {
  test::TempFolder folder;
  const StartPlan plan = Plan({"--search", "\xE6\x99\xB4\xE5\xA4\xA9", "--links", "both", "--json"},
                              folder.path(), Utf8("http://192.0.2.7:81"));
  EXPECT_EQ(plan.then, StartThen::Search);
  EXPECT_EQ(plan.searchTitle, Utf8("晴天"));
  EXPECT_EQ(plan.links, LinkColumns::Both);
  EXPECT_TRUE(plan.json);
  EXPECT_EQ(plan.catalogue.searchUrl, Text("http://192.0.2.7:81/isearch.asp"));
}

TEST(StartUp, WindowGetsTheSettingsHistoryAndNotes) {
  test::TempFolder folder;
  const std::string settings = folder.File(kSettingsFileName);
  const std::string history = folder.File(kHistoryFileName);
  ASSERT_TRUE(ReplaceFileContents(settings, "proxy = 192.0.2.1:3128\nbogus = 1\n"));
  ASSERT_TRUE(ReplaceFileContents(history, "old title\n"));

  StartPlan plan = Plan({}, folder.path());
  EXPECT_EQ(plan.then, StartThen::Window);
  EXPECT_EQ(plan.catalogue.proxy, Text("192.0.2.1:3128"));
  ASSERT_EQ(plan.notes.size(), 1u);
  // The note is the program's prefix, the settings path, the line number and the reason, in that
  // order.
  EXPECT_EQ(plan.notes[0], "ktvfinder: " + settings + "：第 2 行：未知的键“bogus”，跳过");
  EXPECT_TRUE(plan.recent.Enabled());
  EXPECT_EQ(plan.recent.Titles(), (std::vector<Text>{"old title"}));

  // With history off, the window's plan is disabled, holds no titles, and the history file is
  // removed from disk.
  ASSERT_TRUE(ReplaceFileContents(settings, "history = off\n"));
  plan = Plan({}, folder.path());
  EXPECT_FALSE(plan.recent.Enabled());
  EXPECT_TRUE(plan.recent.Titles().empty());
  EXPECT_FALSE(PathExists(history));
}

// Forgiving searches: on unless the settings file or --exact says otherwise,
// for the window and the command line alike.
TEST(StartUp, ForgivingComesFromTheSettingsAndExact) {
  test::TempFolder folder;
  const std::string settings = folder.File(kSettingsFileName);
  // With no settings file the default is on, and --exact turns it off for both the window and
  // --search.
  EXPECT_TRUE(Plan({}, folder.path()).forgiving);
  EXPECT_FALSE(Plan({"--exact"}, folder.path()).forgiving);
  EXPECT_FALSE(Plan({"--search", "x", "--exact"}, folder.path()).forgiving);
  ASSERT_TRUE(ReplaceFileContents(settings, "forgiving = off\n"));
  EXPECT_FALSE(Plan({}, folder.path()).forgiving);
  EXPECT_FALSE(Plan({"--search", "x"}, folder.path()).forgiving);
  // A value the settings file cannot use keeps the default of on and adds exactly one note naming
  // the value.
  ASSERT_TRUE(ReplaceFileContents(settings, "forgiving = maybe\n"));
  const StartPlan plan = Plan({}, folder.path());
  EXPECT_TRUE(plan.forgiving);
  ASSERT_EQ(plan.notes.size(), 1u);
  EXPECT_NE(plan.notes[0].find("forgiving 不能用“maybe”"), std::string::npos);
}

TEST(StartUp, WindowDecidedOnlyLeavesTheWindowsFilesAlone) {
  test::TempFolder folder;
  const std::string history = folder.File(kHistoryFileName);
  ASSERT_TRUE(ReplaceFileContents(folder.File(kSettingsFileName), "history = off\nbogus = 1\n"));
  ASSERT_TRUE(ReplaceFileContents(history, "old title\n"));

  StartInputs inputs{{}, std::nullopt, std::nullopt, folder.path()};
  // With readWindowFiles false the plan still chooses the window and still collects the
  // unknown-key note, but neither reads nor removes the history file.
  inputs.readWindowFiles = false;
  const StartPlan plan = PlanStart(inputs);
  EXPECT_EQ(plan.then, StartThen::Window);
  EXPECT_EQ(plan.notes.size(), 1u);  // said by whoever opens the window
  EXPECT_TRUE(PathExists(history));  // history off removes it, but only in the window's start
  EXPECT_TRUE(plan.recent.Titles().empty());
}

}  // namespace
}  // namespace ktv
