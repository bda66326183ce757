// Recent searches: newest first and bounded, what matches the typed text,
// their file surviving damage, and history switched off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/user_files/recent_searches.h"
#include "app/user_files/settings_file.h"
#include "app/user_files/user_files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_print.h"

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
