// The command-line search against loopback catalogues: TSV and JSON output,
// the link columns, exit statuses and what goes to standard error.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/start/command_line.h"
#include "app/window/commands.h"
#include "app/start/launch_options.h"
#include "app/words/status_texts.h"
#include "app/words/ui_texts.h"
#include "tests/app/busy_catalogue.h"
#include "tests/support/server_process.h"
#include "text/charset.h"
#include "text/percent.h"
#include "text/text.h"
#include "web/inet.h"
#include "web/request_status.h"

namespace ktv {
namespace {

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Start(test::TestsDir() + "/catalogue/sample_catalogue.py", {"--trail-rows"}));
    catalogue_ = CatalogueAt(Text(server_.baseUrl()));
  }
  test::ServerProcess server_;
  Catalogue catalogue_;
};

constexpr char kSky[] = "\xCC\xEC";  // 天

TEST_F(CommandLineTest, PrintsTheRowsAsTheListShowsThem) {
  const std::string pan = "https://pan.sample.lan/s/";
  const std::string dl2 = "http://dl2.sample.lan/mv/";
  struct Case {
    const char* name;
    Text title;  // GBK
    LinkColumns links;
    bool json;
    std::string out;  // UTF-8
  };
  const Case cases[] = {
      {"TSV", kSky, LinkColumns::None, false,
       "1009\t\xE6\x99\xB4\xE5\xA4\xA9\n1016\t\xE6\xB5\xB7\xE9\x98\x94\xE5\xA4\xA9\xE7\xA9\xBA\n"},
      {"TSV with both links", kSky, LinkColumns::Both, false,
       "1009\t\xE6\x99\xB4\xE5\xA4\xA9\t" + pan + "1009\t" + dl2 + "1009.mpg\n" +
           "1016\t\xE6\xB5\xB7\xE9\x98\x94\xE5\xA4\xA9\xE7\xA9\xBA\t" + pan + "1016\t" + dl2 +
           "1016.mpg\n"},
      {"a reference decoded", "\xD0\xA1\xBE\xC6\xCE\xD1", LinkColumns::None, false,
       "1041\t\xE5\xB0\x8F\xE9\x85\x92\xE7\xAA\x9D & \xE6\x9E\x97\xE4\xBF\x8A\xE6\x9D\xB0\n"},
      // 誠 is D5 5C: its trail byte is a backslash, which must not read as one.
      {"JSON, trail byte 0x5C", "\xD5\x5C", LinkColumns::None, true,
       "[\n{\"id\": \"9201\", \"title\": \"\xE8\xAA\xA0\xE5\xAF\xA6\xE7\x9A\x84\xE6\x84\x9B\"}\n]\n"},
      // 觸 is D3 7C; the title also holds &amp;.
      {"JSON, trail byte 0x7C and a reference", "\xD3\x7C", LinkColumns::NetDisk, true,
       "[\n{\"id\": \"9202\", \"title\": \"\xE8\xA7\xB8\xE5\x8B\x95 & \xE7\xBA\x9C\xE8\xBB\x8A\", "
       "\"netdisk\": \"" + pan + "9202\"}\n]\n"},
      {"JSON, two rows, line 2", "Live", LinkColumns::Line2, true,
       "[\n{\"id\": \"1033\", \"title\": \"\xE6\xB1\x9F\xE5\x8D\x97 (Live)\", \"line2\": \"" + dl2 +
           "1033.mpg\"},\n{\"id\": \"9203\", \"title\": \"\xE8\xAA\xA4\xE6\x9C\x83 <Live>\", "
           "\"line2\": \"" + dl2 + "9203.mpg\"}\n]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandLineOutput got = RunCommandLineSearch(catalogue_, c.title, {.links = c.links, .json = c.json});
    EXPECT_EQ(got.exitCode, 0);
    EXPECT_EQ(got.out, c.out);
    EXPECT_EQ(got.err, "");
  }
}

// A link that cannot be had leaves its column empty (null in JSON); the rows
// still print and the run still succeeds.
TEST_F(CommandLineTest, RowsWhoseLinksFailStillPrint) {
  const Catalogue noDetails{catalogue_.searchUrl, Text(server_.baseUrl()) + "/imv.asp?id=x"};
  const CommandLineOutput tsv = RunCommandLineSearch(noDetails, kSky, {.links = LinkColumns::Both});
  EXPECT_EQ(tsv.exitCode, 0);
  EXPECT_EQ(tsv.out,
            "1009\t\xE6\x99\xB4\xE5\xA4\xA9\t\t\n1016\t\xE6\xB5\xB7\xE9\x98\x94\xE5\xA4\xA9\xE7\xA9\xBA\t\t\n");
  const CommandLineOutput json = RunCommandLineSearch(noDetails, "\xD5\x5C", {.links = LinkColumns::Both, .json = true});
  EXPECT_EQ(json.exitCode, 0);
  EXPECT_EQ(json.out,
            "[\n{\"id\": \"9201\", \"title\": \"\xE8\xAA\xA0\xE5\xAF\xA6\xE7\x9A\x84\xE6\x84\x9B\", "
            "\"netdisk\": null, \"line2\": null}\n]\n");
}

RequestStatus Why(RequestOutcome outcome, int httpStatus = 0) {
  RequestStatus s;
  s.outcome = outcome;
  s.httpStatus = httpStatus;
  return s;
}

TEST_F(CommandLineTest, NoResultsAndFailuresHaveTheirOwnExitStatus) {
  struct Case {
    const char* name;
    Catalogue catalogue;
    bool json;
    int exitCode;
    std::string out;
    Text err;  // GBK; written out as UTF-8 with a line break
  };
  const Case cases[] = {
      {"no such song", catalogue_, false, kNoResultsExitCode, "",
       status::NoResults("no such song")},
      {"no such song, JSON", catalogue_, true, kNoResultsExitCode, "[]\n",
       status::NoResults("no such song")},
      {"refused", CatalogueAt("http://127.0.0.1:1"), false, kSearchFailedExitCode, "",
       status::SearchFailed(Why(RequestOutcome::ConnectionRefused))},
      {"empty answer", {catalogue_.searchUrl + "?empty=204", catalogue_.detailPrefix}, true,
       kSearchFailedExitCode, "", status::SearchFailed(Why(RequestOutcome::EmptyAnswer, 204))},
      {"server error", {Text(server_.baseUrl()) + "/nothing-here", catalogue_.detailPrefix}, false,
       kSearchFailedExitCode, "", status::SearchFailed(Why(RequestOutcome::Answered, 404))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandLineOutput got = RunCommandLineSearch(c.catalogue, "no such song", {.links = LinkColumns::Both, .json = c.json});
    EXPECT_EQ(got.exitCode, c.exitCode);
    EXPECT_EQ(got.out, c.out);
    EXPECT_EQ(got.err, AnsiToUtf8(c.err).str() + "\n");
  }
}

// Whatever a page puts in an id or a title, each row stays one line of
// columns, and the JSON stays JSON.
TEST(CommandLineOutput, HostileRowsAreEscaped) {
  test::ServerProcess wire;
  ASSERT_TRUE(wire.Start(test::TestsDir() + "/web/wire_server.py", {"--lifetime", "60"}));
  const std::string page =
      "<td><a href=/imv.asp?id=a\\b\x01\x09z class=link><span>t\x02\\\\u\x7F</span></a></td>";
  const Text body = PercentEncode(Text(page), false, /*utf8=*/false);
  const Catalogue hostile{Text(wire.baseUrl()) + "/reply?status=200&body=" + body,
                          Text(wire.baseUrl()) + "/x?id="};
  const CommandLineOutput json = RunCommandLineSearch(hostile, "x", {.json = true});
  EXPECT_EQ(json.exitCode, 0);
  EXPECT_EQ(json.out, "[\n{\"id\": \"a\\\\b\\u0001\\u0009z\", \"title\": \"t \\\\\\\\u \"}\n]\n");
  const CommandLineOutput tsv = RunCommandLineSearch(hostile, "x", {});
  EXPECT_EQ(tsv.out, "a\\b  z\tt \\\\u \n");
}

// A catalogue (or a proxy) that hangs up without a word has not said "no
// such song": the search fails as a broken connection.
TEST(CommandLineOutput, HangingUpIsALostConnectionNotNoResults) {
  test::ServerProcess wire;
  ASSERT_TRUE(wire.Start(test::TestsDir() + "/web/wire_server.py", {"--lifetime", "60"}));
  test::ServerProcess proxy;
  ASSERT_TRUE(proxy.Start(test::TestsDir() + "/web/wire_server.py",
                          {"--lifetime", "60", "--mode", "proxy"}));
  Catalogue direct{Text(wire.baseUrl()) + "/hangup", Text(wire.baseUrl()) + "/x?id="};
  Catalogue proxied{"http://hangup.invalid/isearch.asp", "http://hangup.invalid/imv.asp?id="};
  proxied.proxy = Text("127.0.0.1:" + std::to_string(proxy.port()));
  for (const Catalogue& catalogue : {direct, proxied}) {
    SCOPED_TRACE(catalogue.searchUrl.str());
    const CommandLineOutput got = RunCommandLineSearch(catalogue, "x", {});
    EXPECT_EQ(got.exitCode, kSearchFailedExitCode);
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err,
              AnsiToUtf8(status::SearchFailed(Why(RequestOutcome::ConnectionLost))).str() + "\n");
  }
}

std::string ErrLine(const Text& gbk) { return AnsiToUtf8(gbk).str() + "\n"; }

// A pause the catalogue asks for is waited out and said once on standard
// error, as its wait begins; the rows print as they would have.
TEST(CommandLineBusy, SaysEachWaitOnceAndPrintsTheRows) {
  test::ServerProcess server;
  ASSERT_TRUE(test::StartBusyCatalogue(server, "search=503:1;1009=429:1"));
  const CommandLineOutput got =
      RunCommandLineSearch(CatalogueAt(Text(server.baseUrl())), kSky, {.links = LinkColumns::NetDisk});
  EXPECT_EQ(got.exitCode, 0);
  EXPECT_EQ(got.out,
            "1009\t\xE6\x99\xB4\xE5\xA4\xA9\thttps://pan.sample.lan/s/1009\n"
            "1016\t\xE6\xB5\xB7\xE9\x98\x94\xE5\xA4\xA9\xE7\xA9\xBA\thttps://pan.sample.lan/s/1016\n");
  // One pause for the search, another for the detail page of 1009.
  EXPECT_EQ(got.err, ErrLine(status::BusyRetryNote(1)) + ErrLine(status::BusyRetryNote(1)));
  const std::vector<test::BusyRequest> log = test::BusyLog(server);
  for (const char* key : {"search", "1009"}) {
    const std::vector<test::BusyRequest> of = test::BusyLogOf(log, key);
    ASSERT_EQ(of.size(), 2u) << key;
    EXPECT_GE(of[1].at - of[0].at, 1 - test::kClockSlack) << key;
  }
}

// Told as they happen, the note on a wait comes while the catalogue has had
// only the request it answered with a pause.
TEST(CommandLineBusy, TheWaitIsSaidAsItBegins) {
  test::ServerProcess server;
  ASSERT_TRUE(test::StartBusyCatalogue(server, "search=503:1"));
  std::vector<std::string> said;
  std::vector<std::size_t> requestsThen;
  const CommandLineOutput got = RunCommandLineSearch(
      CatalogueAt(Text(server.baseUrl())), kSky, {},
      [&](const std::string& line) {
        said.push_back(line);
        requestsThen.push_back(test::BusyLog(server).size());
      });
  EXPECT_EQ(got.exitCode, 0);
  EXPECT_EQ(got.err, "");
  EXPECT_EQ(said, std::vector<std::string>{ErrLine(status::BusyRetryNote(1))});
  EXPECT_EQ(requestsThen, std::vector<std::size_t>{1});
  EXPECT_EQ(test::BusyLog(server).size(), 2u);
}

TEST(CommandLineBusy, TooLongAWaitFailsAtOnce) {
  test::ServerProcess server;
  ASSERT_TRUE(test::StartBusyCatalogue(server, "search=503:120"));
  const CommandLineOutput got =
      RunCommandLineSearch(CatalogueAt(Text(server.baseUrl())), kSky, {.json = true});
  EXPECT_EQ(got.exitCode, kSearchFailedExitCode);
  EXPECT_EQ(got.out, "");
  RequestStatus why = Why(RequestOutcome::Busy, 503);
  why.retryAfter = 120;
  EXPECT_EQ(got.err, ErrLine(status::SearchFailed(why)));
}

// A row whose links could not be had is named on standard error with its id
// and the reason; it still prints with empty columns, and the run succeeds.
TEST_F(CommandLineTest, RowsWhoseLinksFailAreNamed) {
  test::ServerProcess busy;
  ASSERT_TRUE(test::StartBusyCatalogue(busy, "1009=500"));
  test::ServerProcess wire;
  ASSERT_TRUE(wire.Start(test::TestsDir() + "/web/wire_server.py", {"--lifetime", "60"}));
  const auto page = [&](const std::string& id) {
    const std::string row = "<td><a href=/imv.asp?id=" + id + " class=link><span>t</span></a></td>";
    return Text(wire.baseUrl()) + "/reply?status=200&body=" + PercentEncode(Text(row), false, false);
  };
  struct Case {
    const char* name;
    Catalogue catalogue;
    std::string err;
  };
  const Case cases[] = {
      {"every detail page missing",
       {catalogue_.searchUrl, Text(server_.baseUrl()) + "/imv.asp?id=x"},
       ErrLine(status::RowFailed("1009", Why(RequestOutcome::Answered, 404))) +
           ErrLine(status::RowFailed("1016", Why(RequestOutcome::Answered, 404)))},
      {"one row's page fails", CatalogueAt(Text(busy.baseUrl())),
       ErrLine(status::RowFailed("1009", Why(RequestOutcome::Answered, 500)))},
      {"an address that is refused", {page("9101"), catalogue_.detailPrefix},
       ErrLine(status::RowBadAddress("9101", ui::kNetDiskRoute))},
      // The id comes from the page: its control bytes never reach the terminal.
      {"a hostile id", {page("a\x1B[2J\x07" "b"), Text(wire.baseUrl()) + "/reply?status=404&id="},
       "\xE5\x8F\x96\xE5\xBE\x97\xE4\xB8\x8B\xE8\xBD\xBD\xE9\xA1\xB5\xE5\xA4\xB1\xE8\xB4\xA5"
       "\xEF\xBC\x88id a?[2J?b\xEF\xBC\x89\xEF\xBC\x9A" +
           AnsiToUtf8(ui::Fill(ui::kHttpError, "404")).str() + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandLineOutput got = RunCommandLineSearch(c.catalogue, kSky, {.links = LinkColumns::NetDisk});
    EXPECT_EQ(got.exitCode, 0);
    EXPECT_FALSE(got.out.empty());
    EXPECT_EQ(got.err, c.err);
  }
}

// What the command line writes to standard error carries no escape of the
// title's: C0 controls are steered off as they are in the columns.
TEST_F(CommandLineTest, TitlesEchoedOnStandardErrorSteerNothing) {
  const CommandLineOutput got =
      RunCommandLineSearch(catalogue_, "x\x1B]0;owned\x07\x1B[31m", {});
  EXPECT_EQ(got.exitCode, kNoResultsExitCode);
  // 没有找到“x?]0;owned??[31m”
  EXPECT_EQ(got.err, "\xE6\xB2\xA1\xE6\x9C\x89\xE6\x89\xBE\xE5\x88\xB0\xE2\x80\x9Cx?]0;owned??[31m"
                     "\xE2\x80\x9D\n");
}

}  // namespace
}  // namespace ktv

namespace ktv {
namespace {

// A song list: every title searched, the rows in the list's order led by
// the title searched, what found nothing named, and the exit status of the
// whole list.
TEST_F(CommandLineTest, SongListPrintsEveryTitlesRowsInTheListsOrder) {
  const std::vector<Text> titles = {kSky, "zzz-none", "\xD5\x5C"};
  const std::string sky = "\xE5\xA4\xA9";  // 天, UTF-8
  const CommandLineOutput tsv =
      RunCommandLineListSearch(catalogue_, titles, {});
  EXPECT_EQ(tsv.exitCode, kNoResultsExitCode);
  EXPECT_EQ(tsv.out, sky + "\t1009\t\xE6\x99\xB4\xE5\xA4\xA9\n" + sky +
                         "\t1016\t\xE6\xB5\xB7\xE9\x98\x94\xE5\xA4\xA9\xE7\xA9\xBA\n"
                         "\xE8\xAA\xA0\t9201\t\xE8\xAA\xA0\xE5\xAF\xA6\xE7\x9A\x84\xE6\x84\x9B\n");
  EXPECT_EQ(tsv.err, AnsiToUtf8(status::NoResults("zzz-none")).str() + "\n");

  // The first row of each title only, as JSON with the query first.
  const CommandLineOutput json =
      RunCommandLineListSearch(catalogue_, std::vector<Text>{kSky, "\xD5\x5C"}, {.json = true, .first = true});
  EXPECT_EQ(json.exitCode, 0);
  EXPECT_EQ(json.out, "[\n{\"query\": \"" + sky +
                          "\", \"id\": \"1009\", \"title\": \"\xE6\x99\xB4\xE5\xA4\xA9\"},\n"
                          "{\"query\": \"\xE8\xAA\xA0\", \"id\": \"9201\", \"title\": "
                          "\"\xE8\xAA\xA0\xE5\xAF\xA6\xE7\x9A\x84\xE6\x84\x9B\"}\n]\n");
  EXPECT_EQ(json.err, "");
}

// Titles whose search failed make the whole list fail; each is named, and
// the titles that found rows still print.
TEST(CommandLineList, AFailedTitleFailsTheListAndTheRestStillPrints) {
  test::ServerProcess server;
  ASSERT_TRUE(test::StartBusyCatalogue(server, "search=503:999"));
  Catalogue busy = CatalogueAt(Text(server.baseUrl()));
  const CommandLineOutput got =
      RunCommandLineListSearch(busy, std::vector<Text>{kSky}, {});
  EXPECT_EQ(got.exitCode, kSearchFailedExitCode);
  EXPECT_EQ(got.out, "");
  EXPECT_NE(got.err.find(AnsiToUtf8(Text("\xCB\xD1\xCB\xF7\xA1\xB0")).str()),  // 搜索“
            std::string::npos)
      << got.err;

  // Nothing listens: every title fails, and JSON still prints its array.
  Catalogue down = CatalogueAt(Text("http://127.0.0.1:9"));
  const CommandLineOutput none =
      RunCommandLineListSearch(down, std::vector<Text>{kSky, "x"}, {.json = true});
  EXPECT_EQ(none.exitCode, kSearchFailedExitCode);
  EXPECT_EQ(none.out, "[]\n");
  EXPECT_EQ(std::count(none.err.begin(), none.err.end(), '\n'), 2);
}

}  // namespace
}  // namespace ktv
