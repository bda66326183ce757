// The export's bytes: CSV quoting and formula neutralising, TSV, titles
// alone, and the format chosen by the file's extension.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/user_files/list_export.h"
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
            "query\tid\ttitle\tnetdisk\tline2\n"
            "天\t1009\t晴天\thttps://pan.sample.lan/s/1009\t\n"
            "a b\t2\tx y\t\t\n");
  EXPECT_EQ(ExportBytes(rows, ExportFormat::Titles), "晴天\nx y\n");
}

TEST(ListExport, FormatFollowsTheExtension) {
  EXPECT_EQ(ExportFormatFor("a.csv"), ExportFormat::Csv);
  EXPECT_EQ(ExportFormatFor("a.TSV"), ExportFormat::Tsv);
  EXPECT_EQ(ExportFormatFor("a.Txt"), ExportFormat::Titles);
  EXPECT_EQ(ExportFormatFor("a"), ExportFormat::Csv);
  EXPECT_EQ(ExportFormatFor("txt"), ExportFormat::Csv);
}

TEST(ListExport, TwentyThousandRows) {
  std::vector<ExportRow> rows(20000, ExportRow{G("天"), "1009", G("晴天"), "", ""});
  const std::string csv = ExportBytes(rows, ExportFormat::Csv);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 20001);
}

}  // namespace
}  // namespace ktv
