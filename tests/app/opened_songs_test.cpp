// The opened songs' file: kept newest first and bounded, damaged lines
// skipped, a foreign file of that name never touched, two windows merged,
// every file the writer makes read back, and no write without the lock.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/user_files/opened_songs.h"
#include "app/user_files/user_files.h"
#include "tests/support/temp_folder.h"

namespace ktv {
namespace {

std::string Contents(const std::string& path) {
  return ReadSmallFile(path, kMostOpenedFileBytes).value_or("<none>");
}

TEST(OpenedSongs, KeptNewestFirstAndReadBack) {
  test::TempFolder folder;
  const std::string path = folder.File(kOpenedFileName);
  OpenedSongs songs = OpenedSongs::ForRun(true, path);
  songs.Add({{"1", "a"}, {"2", "b"}});
  songs.Add({{"1", "a"}});
  EXPECT_EQ(Contents(path), std::string(kOpenedMark) + "\n1\ta\n2\tb\n");
  const OpenedSongs again = OpenedSongs::ForRun(true, path);
  EXPECT_TRUE(again.Contains("2"));
  EXPECT_FALSE(again.Contains("3"));
}

// An id twice in the file (a hand edit, an old merge) keeps its newer line,
// and an id added again moves up with the title it is added with.
TEST(OpenedSongs, TheNewestLineOfAnIdWins) {
  test::TempFolder folder;
  const std::string path = folder.File(kOpenedFileName);
  ASSERT_TRUE(ReplaceFileContents(path, std::string(kOpenedMark) +
                                            "\n3\tnew\n1\ta\n3\told\n2\tb\n1\tolder\n"));
  OpenedSongs songs = OpenedSongs::ForRun(true, path);
  EXPECT_EQ(songs.Count(), 3u);
  songs.Add({{"2", "b2"}, {"4", "d"}});
  EXPECT_EQ(Contents(path), std::string(kOpenedMark) + "\n4\td\n2\tb2\n3\tnew\n1\ta\n");
  for (const char* id : {"1", "2", "3", "4"}) EXPECT_TRUE(songs.Contains(id)) << id;
  EXPECT_FALSE(songs.Contains("5"));
}

TEST(OpenedSongs, DamagedLinesAreSkippedAndTheNewestTenThousandKept) {
  test::TempFolder folder;
  const std::string path = folder.File(kOpenedFileName);
  ASSERT_TRUE(ReplaceFileContents(path, std::string(kOpenedMark) +
                                            "\nno tab\n\tno id\n7\t\xC7\xE7\n8\tok\r\n9\tb\x01"
                                            "d\n"));
  OpenedSongs songs = OpenedSongs::ForRun(true, path);
  EXPECT_EQ(songs.Count(), 1u);  // not UTF-8, control byte, no tab, no id: skipped
  EXPECT_TRUE(songs.Contains("8"));

  std::vector<std::pair<Text, Text>> many;
  for (int i = 0; i < 10005; ++i) many.emplace_back(Text(std::to_string(100000 + i).c_str()), "t");
  songs.Add(many);
  EXPECT_EQ(songs.Count(), kMostOpenedSongs);
  EXPECT_TRUE(songs.Contains("110004"));
  EXPECT_FALSE(songs.Contains("8"));
}

TEST(OpenedSongs, AForeignFileIsNeverReadWrittenOrRemoved) {
  test::TempFolder folder;
  const std::string path = folder.File(kOpenedFileName);
  const std::string foreign = "1\tsomebody else's\n";
  ASSERT_TRUE(ReplaceFileContents(path, foreign));
  OpenedSongs songs = OpenedSongs::ForRun(true, path);
  EXPECT_FALSE(songs.Contains("1"));
  songs.Add({{"2", "b"}});
  EXPECT_TRUE(songs.Contains("2"));
  OpenedSongs::ForRun(false, path);
  EXPECT_EQ(Contents(path), foreign);
}

TEST(OpenedSongs, TwoWindowsKeepEachOthersSongs) {
  test::TempFolder folder;
  const std::string path = folder.File(kOpenedFileName);
  OpenedSongs first = OpenedSongs::ForRun(true, path);
  OpenedSongs second = OpenedSongs::ForRun(true, path);
  first.Add({{"1", "a"}});
  second.Add({{"2", "b"}});
  const OpenedSongs later = OpenedSongs::ForRun(true, path);
  EXPECT_TRUE(later.Contains("1"));
  EXPECT_TRUE(later.Contains("2"));
}

// The writer's largest file: the most songs, each with the longest id and
// title the file holds (a longer title cut on a character's edge). The
// reader takes it whole.
TEST(OpenedSongs, TheLargestFileTheWriterMakesIsReadBackWhole) {
  test::TempFolder folder;
  const std::string path = folder.File(kOpenedFileName);
  Text title("x");
  for (int i = 0; i < 90; ++i) title += Text("\xC7\xE7");  // 1 + 90 * 3 bytes in UTF-8
  std::vector<std::pair<Text, Text>> many;
  for (std::size_t i = 0; i < kMostOpenedSongs; ++i) {
    std::string id = std::to_string(i);
    id.insert(0, kMostOpenedIdBytes - id.size(), '0');
    many.emplace_back(Text(id.c_str()), title);
  }
  OpenedSongs songs = OpenedSongs::ForRun(true, path);
  std::string problem;
  ASSERT_TRUE(songs.Add(many, &problem)) << problem;
  const std::optional<std::string> written = ReadSmallFile(path, kMostOpenedFileBytes);
  ASSERT_TRUE(written.has_value());
  EXPECT_EQ(written->size(), kMostOpenedFileBytes);
  // "x" and 85 whole characters: 256 bytes.
  const std::string firstTitle = written->substr(written->find('\t') + 1, kMostOpenedTitleBytes + 1);
  EXPECT_EQ(firstTitle.find('\n'), kMostOpenedTitleBytes);

  const OpenedSongs again = OpenedSongs::ForRun(true, path);
  EXPECT_EQ(again.Count(), kMostOpenedSongs);
  for (const auto& song : many) ASSERT_TRUE(again.Contains(song.first)) << song.first.str();
}

// A file of the tool's, larger than the writer now makes (an older version
// kept longer titles): read up to the limit, newest first, never refused
// whole; written again within the limit; and history = off removes it.
TEST(OpenedSongs, ALargerFileOfTheToolsIsReadUpToTheLimit) {
  test::TempFolder folder;
  const std::string path = folder.File(kOpenedFileName);
  std::string old = std::string(kOpenedMark) + "\n";
  const std::size_t lines = 2 * kMostOpenedFileBytes / 1030 + 1;
  for (std::size_t i = 0; i < lines; ++i) old += std::to_string(i) + "\t" + std::string(1024, 'a') + "\n";
  ASSERT_GT(old.size(), kMostOpenedFileBytes);
  ASSERT_TRUE(ReplaceFileContents(path, old));

  OpenedSongs songs = OpenedSongs::ForRun(true, path);
  EXPECT_GT(songs.Count(), lines / 3);
  EXPECT_TRUE(songs.Contains("0"));
  EXPECT_FALSE(songs.Contains(Text(std::to_string(lines - 1).c_str())));
  ASSERT_TRUE(songs.Add({{"new", "b"}}));
  EXPECT_LE(Contents(path).size(), kMostOpenedFileBytes);
  EXPECT_EQ(OpenedSongs::ForRun(true, path).Count(), songs.Count());

  ASSERT_TRUE(ReplaceFileContents(path, old));
  OpenedSongs::ForRun(false, path);
  EXPECT_FALSE(PathExists(path));
}

// Another run holds the lock: nothing is written and nothing waited for; the
// songs stay for this run, the caller hears why, and the next Add writes them.
TEST(OpenedSongs, NeverWritesWithoutTheLock) {
  test::TempFolder folder;
  const std::string path = folder.File(kOpenedFileName);
  OpenedSongs songs = OpenedSongs::ForRun(true, path);
  ASSERT_TRUE(songs.Add({{"1", "a"}}));
  {
    const FileLock other(path + ".lock", 0);
    ASSERT_TRUE(other.held());
    std::string problem;
    EXPECT_FALSE(songs.Add({{"2", "b"}}, &problem));
    EXPECT_NE(problem.find("locked"), std::string::npos) << problem;
    EXPECT_TRUE(songs.Contains("2"));
    EXPECT_EQ(Contents(path), std::string(kOpenedMark) + "\n1\ta\n");
  }
  EXPECT_TRUE(songs.Add({{"3", "c"}}));
  EXPECT_EQ(Contents(path), std::string(kOpenedMark) + "\n3\tc\n2\tb\n1\ta\n");
}

TEST(OpenedSongs, OffKeepsNothing) {
  OpenedSongs off = OpenedSongs::Off();
  off.Add({{"1", "a"}});
  EXPECT_FALSE(off.Contains("1"));
}

}  // namespace
}  // namespace ktv
