// Reading a song list from a file's or a paste's bytes: what becomes a
// title, and what refuses the whole list before any request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/catalogue/song_list.h"
#include "tests/support/text_print.h"

namespace ktv {
namespace {

TEST(SongList, TitlesAsTheListHoldsThem) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<Text> titles;
  };
  const Case cases[] = {
      {"LF, blank lines and comments", "a\n\n# not a title\nb\n", {"a", "b"}},
      {"CR LF and no last line break", "a\r\nb", {"a", "b"}},
      {"spaces and full-width spaces trimmed", "  a b \t\n\xE3\x80\x80" "c\xE3\x80\x80\n", {"a b", "c"}},
      {"repeated titles once, in first order", "b\na\nb\n a\n", {"b", "a"}},
      {"UTF-8 with its mark", "\xEF\xBB\xBF\xE6\x99\xB4\xE5\xA4\xA9\n", {"\xC7\xE7\xCC\xEC"}},
      {"GBK as Notepad saved it", "\xC7\xE7\xCC\xEC\r\nabc\r\n", {"\xC7\xE7\xCC\xEC", "abc"}},
      {"control characters become spaces", "a\x1b[31mb\x07\n", {"a [31mb"}},
      {"a comment only at a line's start", "x # y\n#z\n", {"x # y"}},
      {"bare CR, as old Mac exports end lines", "a\rb\r\rc", {"a", "b", "c"}},
      {"CR LF, LF and CR mixed", "a\r\nb\nc\rd\n\re\r\n", {"a", "b", "c", "d", "e"}},
      {"GBK with bare CR", "\xC7\xE7\xCC\xEC\rabc\r", {"\xC7\xE7\xCC\xEC", "abc"}},
      // Lines added in another editor: each read as what it is.
      {"UTF-8 and GBK lines mixed",
       "\xE6\x99\xB4\xE5\xA4\xA9\r\n\xCE\xC7\xB1\xF0\r\n\xE5\x90\xBB\xE5\x88\xAB\n",
       {"\xC7\xE7\xCC\xEC", "\xCE\xC7\xB1\xF0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SongList list = ReadSongList(c.bytes);
    EXPECT_EQ(list.problem, SongListProblem::None);
    EXPECT_EQ(list.titles, c.titles);
  }
}

// Each title also as the list writes it, in UTF-8: what GBK has no form for
// is kept there, trimmed and cleaned as the GBK title is.
TEST(SongList, TitlesAsTheListWritesThem) {
  const SongList utf8 = ReadSongList("\xEF\xBB\xBF 🎤朋友🎤 \r\n\n# x\n\xE3\x80\x80사랑\t\n𠮷a\x07" "b\n");
  EXPECT_EQ(utf8.titles, (std::vector<Text>{"?\xC5\xF3\xD3\xD1?", "??", "?a b"}));
  EXPECT_EQ(utf8.typed, (std::vector<Utf8>{Utf8("🎤朋友🎤"), Utf8("사랑"), Utf8("𠮷a b")}));
  const SongList gbk = ReadSongList("\xC7\xE7\xCC\xEC\r\nabc\r\n");
  EXPECT_EQ(gbk.typed, (std::vector<Utf8>{Utf8("晴天"), Utf8("abc")}));
}

TEST(SongList, RefusedWhole) {
  std::string thousand, more;
  for (int i = 0; i < 1000; ++i) thousand += "t" + std::to_string(i) + "\n";
  more = thousand + "one more\n";
  struct Case {
    const char* name;
    std::string bytes;
    SongListProblem problem;
  };
  const Case cases[] = {
      {"more than 1,000 titles", more, SongListProblem::TooManyTitles},
      {"over 1 MB", std::string(kMostSongListBytes + 1, 'a'), SongListProblem::TooLarge},
      {"a zero byte", std::string("a\nb\0c\n", 6), SongListProblem::NotText},
      {"nothing but comments", "# a\n\n  \n", SongListProblem::NoTitles},
      {"empty", "", SongListProblem::NoTitles},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SongList list = ReadSongList(c.bytes);
    EXPECT_EQ(list.problem, c.problem);
    EXPECT_TRUE(list.titles.empty());
  }
  // 1,000 titles, each repeated, are still 1,000.
  EXPECT_EQ(ReadSongList(thousand + thousand).titles.size(), 1000u);
}

TEST(SongList, ALineLongerThanASearchBoxIsSkippedAndNamed) {
  const std::string huge(kMostSongTitleCharacters + 1, 'x');
  const std::string chinese = [] {
    std::string s;
    for (std::size_t i = 0; i < kMostSongTitleCharacters; ++i) s += "\xC7\xE7";
    return s;
  }();
  const SongList list = ReadSongList("a\n" + huge + "\n" + chinese + "\nb\n");
  EXPECT_EQ(list.problem, SongListProblem::None);
  ASSERT_EQ(list.titles.size(), 3u);  // the Chinese line is as long as a box holds
  EXPECT_EQ(list.titles.back(), Text("b"));
  EXPECT_EQ(list.tooLong, (std::vector<std::size_t>{2}));
}

// A line that is neither UTF-8 nor GBK (a lead byte with no trail, a
// UTF-8 sequence cut short) is skipped and named; the rest is read.
TEST(SongList, ALineNeitherUtf8NorGbkIsSkippedAndNamed) {
  const SongList list =
      ReadSongList("\xCE\xC7\xB1\xF0\n\xC7\n# \xC7 comment\n\xE6\x99\xB4\xE5\xA4\xA9\n"
                   "\xE6\x99\xB4\xE5\xA4 x\nabc\n");
  EXPECT_EQ(list.problem, SongListProblem::None);
  EXPECT_EQ(list.titles, (std::vector<Text>{"\xCE\xC7\xB1\xF0", "\xC7\xE7\xCC\xEC", "abc"}));
  EXPECT_EQ(list.unreadable, (std::vector<std::size_t>{2, 5}));
}

TEST(SongList, PastedTextIsAListOnlyWithASecondTitle) {
  EXPECT_FALSE(IsSeveralLines("one title"));
  EXPECT_FALSE(IsSeveralLines("one title\r\n"));
  EXPECT_FALSE(IsSeveralLines("one title\n  \n"));
  EXPECT_TRUE(IsSeveralLines("one\ntwo"));
  EXPECT_TRUE(IsSeveralLines("\none"));
  EXPECT_TRUE(IsSeveralLines("one\rtwo"));
}

}  // namespace
}  // namespace ktv
