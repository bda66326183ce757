// Recent searches: newest first and bounded, what matches the typed text,
// their file surviving damage, and history switched off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/start/start_up.h"
#include "app/user_files/recent_searches.h"
#include "app/user_files/settings_file.h"
#include "app/user_files/user_files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_print.h"
#include "tests/support/utf8_args.h"

namespace ktv {
namespace {

using test::TempFolder;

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
  EXPECT_EQ(ReadSmallFile(path, 1000),
            std::string(kHistoryMark) + "\n\xE6\x99\xB4\xE5\xA4\xA9\nfirst\n");  // UTF-8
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
  EXPECT_EQ(ReadSmallFile(path, 100), std::string(kHistoryMark) + "\nkept\n");
  on.Remove(Text("kept"));
  EXPECT_EQ(ReadSmallFile(path, 100), std::string(kHistoryMark) + "\n");
}

// With --config in a folder of somebody else's, a "history" there is only
// the tool's when it carries the tool's mark: anything else is neither
// removed (history off) nor read or cut down (history on).
TEST(RecentSearches, AHistoryFileElsewhereIsTouchedOnlyWhenTheToolMadeIt) {
  TempFolder own, elsewhere;
  const std::string history = elsewhere.File(kHistoryFileName);
  const std::string config = elsewhere.File("k.conf");
  std::string theirs;
  for (int line = 1; line <= 82; ++line) theirs += "their line " + std::to_string(line) + "\n";
  auto startWith = [&](const char* setting) {
    EXPECT_TRUE(ReplaceFileContents(config, setting));
    StartInputs inputs;
    inputs.args = test::Utf8Args({"--config", config});
    inputs.configFolder = own.path();
    return PlanStart(inputs);
  };

  ASSERT_TRUE(ReplaceFileContents(history, theirs));
  startWith("history = off\n");
  EXPECT_EQ(ReadSmallFile(history, kMostHistoryFileBytes), theirs);
  StartPlan on = startWith("history = on\n");
  EXPECT_TRUE(on.recent.Titles().empty());  // their lines are not offered as searches
  on.recent.Add(Text("mine"));
  EXPECT_EQ(on.recent.Titles(), std::vector<Text>{Text("mine")});  // kept for the run
  EXPECT_EQ(ReadSmallFile(history, kMostHistoryFileBytes), theirs);

  // No file yet: the tool makes one, marks it, and may then remove it.
  ASSERT_TRUE(RemoveFile(history));
  startWith("history = on\n").recent.Add(Text("mine"));
  EXPECT_EQ(ReadSmallFile(history, 100), std::string(kHistoryMark) + "\nmine\n");
  EXPECT_EQ(startWith("history = on\n").recent.Titles(), std::vector<Text>{Text("mine")});
  startWith("history = off\n");
  EXPECT_FALSE(PathExists(history));

  // In the tool's own folder (no --config) its older, unmarked file is still its own.
  const std::string ownHistory = own.File(kHistoryFileName);
  ASSERT_TRUE(ReplaceFileContents(own.File(kSettingsFileName), "history = off\n"));
  ASSERT_TRUE(ReplaceFileContents(ownHistory, "older\n"));
  StartInputs plain;
  plain.configFolder = own.path();
  PlanStart(plain);
  EXPECT_FALSE(PathExists(ownHistory));
}

}  // namespace
}  // namespace ktv
