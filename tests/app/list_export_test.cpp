// The export's bytes: CSV quoting and formula neutralising, TSV, titles
// alone, and the format chosen by the file's extension.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/catalogue/song_list.h"
#include "app/user_files/list_export.h"
#include "app/user_files/user_files.h"
#include "tests/support/temp_folder.h"
#include "text/charset.h"
#include "text/text_ops.h"

namespace ktv {
namespace {

Text G(std::string_view utf8) {
  return BytesToText(ConvertCharset(Bytes(utf8), Text("UTF-8"), Text("GBK")));
}

TEST(ListExport, CsvQuotesAndNeutralisesFormulas) {
  struct Case {
    const char* title;
    const char* cell;
  } const cases[] = {
      {"plain", "plain"},
      {"晴天", "晴天"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
      {"+1", "\"'+1\""},
      {"-1", "\"'-1\""},
      {"@SUM(A1)", "\"'@SUM(A1)\""},
      {"\tlead", "\"'\tlead\""},
      {"\rlead", "\"'\rlead\""},
      {"a=b", "a=b"},
      {"\"=1+1", "\"'\"\"=1+1\""},  // a quote a reader drops uncovers nothing
      {" =1+1", "\"' =1+1\""},
  };
  for (const Case& c : cases) {
    const std::string csv = ExportBytes({{G("q"), "1", G(c.title), "", ""}}, ExportFormat::Csv);
    EXPECT_EQ(csv, std::string("\xEF\xBB\xBFquery,id,title,netdisk,line2\r\nq,1,") + c.cell +
                       ",,\r\n")
        << c.title;
  }
}

TEST(ListExport, TsvAndTitlesKeepOneRowALine) {
  const std::vector<ExportRow> rows = {
      {G("天"), "1009", G("晴天"), "https://pan.sample.lan/s/1009", ""},
      {G("a\tb"), "2", G("x\ny"), "", ""},
  };
  EXPECT_EQ(ExportBytes(rows, ExportFormat::Tsv),
            "\xEF\xBB\xBFquery\tid\ttitle\tnetdisk\tline2\r\n"
            "天\t1009\t晴天\thttps://pan.sample.lan/s/1009\t\r\n"
            "a b\t2\tx y\t\t\r\n");
  EXPECT_EQ(ExportBytes(rows, ExportFormat::Titles), "\xEF\xBB\xBF晴天\r\nx y\r\n");
}

// Every column is guarded, the query from the user's own list too, and the
// guard is judged on the cell as written (control bytes already spaces).
TEST(ListExport, TsvNeutralisesFormulasInEveryColumn) {
  struct Case {
    const char* cell;
    const char* written;
  } const cases[] = {
      {"=1+1", "'=1+1"},
      {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
      {"=HYPERLINK(\"http://x\",\"y\")", "'=HYPERLINK(\"http://x\",\"y\")"},
      {"\"=1+1", "'\"=1+1"},
      {"\"\" =1", "'\"\" =1"},
      {"+1", "'+1"},
      {"-2", "'-2"},
      {"@A1", "'@A1"},
      {"\t=1", "' =1"},
      {"\r-1", "' -1"},
      {"\x1B[31m", " [31m"},
      {"a\x7F=b", "a =b"},
      {"a=b", "a=b"},
      {"晴天", "晴天"},
  };
  for (const Case& c : cases) {
    const std::string tsv =
        ExportBytes({{G(c.cell), G(c.cell), G(c.cell), G(c.cell), G(c.cell)}}, ExportFormat::Tsv);
    const std::string w = c.written;
    EXPECT_EQ(tsv, "\xEF\xBB\xBFquery\tid\ttitle\tnetdisk\tline2\r\n" + w + "\t" + w + "\t" + w +
                       "\t" + w + "\t" + w + "\r\n")
        << c.cell;
    const std::string csv =
        ExportBytes({{G(c.cell), "1", "t", "", ""}}, ExportFormat::Csv);
    const bool guarded = c.written[0] == '\'';
    EXPECT_EQ(csv.substr(csv.find("\r\n") + 2, 2), guarded ? "\"'" : std::string(c.cell).substr(0, 2))
        << c.cell;
  }
}

TEST(ListExport, FormatFollowsTheExtension) {
  EXPECT_EQ(ExportFormatFor("a.csv"), ExportFormat::Csv);
  EXPECT_EQ(ExportFormatFor("a.TSV"), ExportFormat::Tsv);
  EXPECT_EQ(ExportFormatFor("a.Txt"), ExportFormat::Titles);
  EXPECT_EQ(ExportFormatFor("a"), ExportFormat::Csv);
  EXPECT_EQ(ExportFormatFor("txt"), ExportFormat::Csv);
}

// The user names the file: a regular one is replaced whole, a folder is
// never made, and a folder where the file should be is named and kept.
TEST(ListExport, WritesOnlyARegularFileInAFolderThatExists) {
  test::TempFolder folder;
  std::filesystem::create_directories(folder.path());
  const std::vector<ExportRow> rows = {{G("天"), "1009", G("晴天"), "", ""}};
  std::string reason;

  const std::string file = folder.File("list.txt");
  ASSERT_TRUE(ReplaceFileContents(file, "old\n"));
  EXPECT_TRUE(ExportRows(file, rows, &reason)) << reason;
  EXPECT_EQ(ReadSmallFile(file, 100), "\xEF\xBB\xBF晴天\r\n");

  const std::string missing = JoinPath(folder.File("no such"), "list.csv");
  EXPECT_FALSE(ExportRows(missing, rows, &reason));
  EXPECT_NE(reason.find("no such"), std::string::npos) << reason;
  EXPECT_NE(reason.find("文件夹不存在"), std::string::npos) << reason;
  EXPECT_FALSE(PathExists(folder.File("no such")));

  const std::string inner = folder.File("inner.csv");
  std::filesystem::create_directories(inner);
  EXPECT_FALSE(ExportRows(inner, rows, &reason));
  EXPECT_NE(reason.find("这不是一个普通文件"), std::string::npos) << reason;
  EXPECT_TRUE(std::filesystem::is_directory(inner));
}

// What the tool exports, opened again as a song list, searches the titles
// the list searched, once each and in order; a plain search's rows give
// their own titles.
TEST(ListExport, AnExportReadsBackAsTheListItCameFrom) {
  const std::vector<ExportRow> rows = {
      {G("天"), "1009", G("晴天"), "https://pan.sample.lan/s/1009", ""},
      {G("天"), "1016", G("海阔天空"), "", ""},
      {G("a, \"b\"\nc"), "2", G("x"), "", ""},
      {G("=1+1"), "3", G("y"), "", ""},
      {G("月亮"), "4", G("月亮代表我的心"), "", ""},
  };
  const std::vector<Text> titles = {G("天"), G("a, \"b\" c"), G("=1+1"), G("月亮")};
  for (const ExportFormat format : {ExportFormat::Csv, ExportFormat::Tsv, ExportFormat::Titles}) {
    const SongList list = ReadListFile(ExportBytes(rows, format));
    ASSERT_EQ(list.problem, SongListProblem::None);
    if (format == ExportFormat::Titles) {
      EXPECT_EQ(list.titles.size(), rows.size());  // a .txt export is a list of the rows' titles
    } else {
      EXPECT_EQ(list.titles, titles) << static_cast<int>(format);
    }
  }
  const std::vector<ExportRow> plain = {{"", "1009", G("晴天"), "", ""}, {"", "1", G("=x"), "", ""}};
  EXPECT_EQ(ReadListFile(ExportBytes(plain, ExportFormat::Csv)).titles,
            (std::vector<Text>{G("晴天"), G("=x")}));
  // A file that only looks like a table is read line by line.
  EXPECT_EQ(ReadListFile("query,id\n天\n").titles, (std::vector<Text>{G("query,id"), G("天")}));
}

TEST(ListExport, TwentyThousandRows) {
  std::vector<ExportRow> rows(20000, ExportRow{G("天"), "1009", G("晴天"), "", ""});
  const std::string csv = ExportBytes(rows, ExportFormat::Csv);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 20001);
}

}  // namespace
}  // namespace ktv
