// The commands against a fake window and the sample catalogue on loopback:
// start-up, search and the results list, download routes, the request shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/window/commands.h"
#include "app/start/launch_options.h"
#include "app/window/list_keys.h"
#include "app/window/main_window.h"
#include "app/user_files/recent_searches.h"
#include "app/catalogue/scraper.h"
#include "app/words/status_texts.h"
#include "app/words/ui_texts.h"
#include "tests/app/fake_window.h"
#include "tests/app/busy_catalogue.h"
#include "tests/support/server_process.h"
#include "tests/support/utf8_args.h"
#include "tests/support/text_print.h"
#include "text/clock.h"
#include "text/text.h"
#include "web/inet.h"
#include "web/request_status.h"

namespace ktv {
namespace {

// --- Results scraper -------------------------------------------------------

constexpr char kRow[] = "<td><a href=/imv.asp?";

Text Row(const char* id, const char* title) {
  return Text(kRow) + "id=" + id + " class=link><span>" + title + "</span></a></td>";
}

// A page cut into pieces, and the rows the list shows from it.
TEST(ScrapeResults, PiecesAndRows) {
  struct Case {
    const char* name;
    Text page;
    std::vector<Text> pieces;
    std::vector<Text> rows;
  };
  const Text head = "<html><table>";
  const std::string longTitle(1001, 'a');
  const Case cases[] = {
      {"empty page", "", {}, {}},
      {"no row marker", "<html>nothing</html>", {"<html>nothing</html>"}, {}},
      {"starts with the marker", Row("1", "A"),
       {"", "id=1 class=link><span>A</span></a></td>"}, {"A"}},
      {"head then two rows", head + Row("1", "\xC7\xE7\xCC\xEC") + Row("2", "B"),
       {head, "id=1 class=link><span>\xC7\xE7\xCC\xEC</span></a></td>",
        "id=2 class=link><span>B</span></a></td>"},
       {"\xC7\xE7\xCC\xEC", "B"}},
      {"adjacent markers", head + kRow + Row("2", "B"),
       {head, "", "id=2 class=link><span>B</span></a></td>"}, {"", "B"}},
      {"marker at the very end", head + Row("1", "A") + kRow,
       {head, "id=1 class=link><span>A</span></a></td>"}, {"A"}},
      {"title markers missing", head + kRow + "id=3 <b>x</b>",
       {head, "id=3 <b>x</b>"}, {""}},
      {"no title end after the start", head + kRow + "</span></a></td> class=link><span>x",
       {head, "</span></a></td> class=link><span>x"}, {""}},
      {"entities decoded and tags dropped in the row only", head + Row("4", "a &amp; <i>b</i>"),
       {head, "id=4 class=link><span>a &amp; <i>b</i></span></a></td>"}, {"a & b"}},
      // 0x80 (the euro sign) and 0xFF are characters of their own: they take
      // no byte of a marker after them.
      {"title ending in the euro sign", head + Row("5", "\xBC\xDB\x80"),
       {head, "id=5 class=link><span>\xBC\xDB\x80</span></a></td>"}, {"\xBC\xDB\x80"}},
      {"0xFF right before the row marker", Text("x\xFF") + Row("6", "B"),
       {"x\xFF", "id=6 class=link><span>B</span></a></td>"}, {"B"}},
      // What is shown is cut and cleaned; the piece keeps every byte.
      {"a title past the most characters", head + Row("7", longTitle.c_str()),
       {head, Text("id=7 class=link><span>") + longTitle.c_str() + "</span></a></td>"},
       {Text(std::string(1000, 'a').c_str()) + "\xA1\xAD"}},
      {"a reference to a right-to-left override", head + Row("8", "a&#x202E;b"),
       {head, "id=8 class=link><span>a&#x202E;b</span></a></td>"}, {"ab"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SearchResults results(c.page);
    EXPECT_EQ(results.Pieces(), c.pieces);
    ListRows rows;
    rows.ShowPlain(std::move(results));
    EXPECT_EQ(rows.Shown(), c.rows);
  }
}

TEST(ScrapeResults, SecondPageReplacesTheFirst) {
  ListRows rows;
  SearchResults first(Text("h") + Row("1", "A") + Row("2", "B") + Row("3", "C"));
  ASSERT_EQ(first.Pieces().size(), 4u);
  rows.ShowPlain(std::move(first));
  SearchResults second(Text("k") + Row("9", "Z"));
  EXPECT_EQ(second.Pieces(), (TextArray{"k", "id=9 class=link><span>Z</span></a></td>"}));
  rows.ShowPlain(std::move(second));
  EXPECT_EQ(rows.Shown(), (std::vector<Text>{"Z"}));
  EXPECT_EQ(rows.Id(0), Text("9"));
}

// A zero byte inside one row of an answer costs no row after it.
TEST(AnswerToPage, ZeroByteInARowKeepsEveryRow) {
  std::string answer = "<html><table>";
  for (int i = 1; i <= 12; ++i) {
    const std::string title = i == 4 ? std::string("four\0th", 7) : "row " + std::to_string(i);
    answer += "<td><a href=\"/imv.asp?id=" + std::to_string(i) + "\" class=\"link\"><span>" + title +
              "</span></a></td>";
  }
  ListRows rows;
  rows.ShowPlain(SearchResults(AnswerToPage(Bytes(answer))));
  ASSERT_EQ(rows.Count(), 12);
  EXPECT_EQ(rows.Shown(3), Text("four th"));
  EXPECT_EQ(rows.Shown(11), Text("row 12"));
  EXPECT_EQ(rows.Id(11), Text("12"));
}

// --- Promotional link at start-up -----------------------------------------

LocalDateTime testNow;
LocalDateTime TestClock() { return testNow; }

class PromoCheck : public ::testing::Test {
 protected:
  void TearDown() override { SetClockForTesting(nullptr); }
};

TEST_F(PromoCheck, OpensOnlyAfterTheFixedMoment) {
  Commands commands;
  struct Case {
    const char* name;
    LocalDateTime now;
    bool opens;
  };
  // The clock is read as if it ran on UTC+8: 14:00:00 local is 1596607200.
  const Case cases[] = {
      {"a second before", {2020, 8, 5, 13, 59, 59, 999}, false},
      {"exactly at it", {2020, 8, 5, 14, 0, 0, 500}, false},
      {"a second after", {2020, 8, 5, 14, 0, 1, 0}, true},
      {"long before", {2001, 1, 1, 0, 0, 0, 0}, false},
      {"years after, past 2038", {2040, 2, 29, 12, 0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testNow = c.now;
    SetClockForTesting(TestClock);
    FakeWindow window;
    commands.OnMainWindowCreated(window);
    EXPECT_EQ(window.labelShown, c.opens ? 1 : 0);
    EXPECT_EQ(window.opened, c.opens ? std::vector<Text>{PromoSiteUrl()} : std::vector<Text>{});
  }
}

TEST_F(PromoCheck, LabelClickOpensTheSiteEveryTime) {
  Commands commands;
  testNow = {2019, 1, 1, 0, 0, 0, 0};
  SetClockForTesting(TestClock);
  FakeWindow window;
  commands.OnPromoLabelClicked(window);
  commands.OnPromoLabelClicked(window);
  EXPECT_EQ(window.opened, (std::vector<Text>{PromoSiteUrl(), PromoSiteUrl()}));
  EXPECT_EQ(PromoSiteUrl().view().substr(0, 8), "https://");
}

// --- Search and download routes against the sample catalogue --------------

class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Start(test::TestsDir() + "/catalogue/sample_catalogue.py"));
    catalogue_ = CatalogueAt(Text(server_.baseUrl()));
    commands_.SetCatalogue(catalogue_);
  }

  // The catalogue's log: one JSON line per request it received.
  std::vector<std::string> Log() {
    std::vector<std::string> lines;
    const std::string all = test::HttpGetBody(server_.port(), "/__log");
    size_t from = 0;
    for (size_t nl; (nl = all.find('\n', from)) != std::string::npos; from = nl + 1) {
      lines.push_back(all.substr(from, nl - from));
    }
    return lines;
  }

  void Search(FakeWindow& window, const Text& title) {
    window.searchText = title;
    commands_.SetCatalogue(catalogue_);
    commands_.OnSearchClicked(window);
  }

  test::ServerProcess server_;
  Catalogue catalogue_;
  Commands commands_;
};

bool Contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

TEST_F(CatalogueTest, SearchSendsEveryByteEscaped) {
  struct Case {
    const char* name;
    Text title;
    const char* body;
  };
  const Case cases[] = {
      {"letters", "ab", "ktv=%61%62"},
      {"empty box", "", "ktv="},
      {"spaces kept and escaped", " a b ", "ktv=%20%61%20%62%20"},
      {"GBK title as UTF-8", "\xC7\xE7\xCC\xEC", "ktv=%E6%99%B4%E5%A4%A9"},
      {"safe characters escaped too", "a-1.Z_~", "ktv=%61%2D%31%2E%5A%5F%7E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWindow window;
    const std::size_t before = Log().size();
    Search(window, c.title);
    const std::vector<std::string> log = Log();
    // The title as written goes first; a forgiving form may follow it.
    ASSERT_GT(log.size(), before);
    const std::string& first = log[before];
    EXPECT_TRUE(Contains(first, std::string("\"body\": \"") + c.body + "\"")) << first;
    EXPECT_TRUE(Contains(first, "\"method\": \"POST\", \"path\": \"/isearch.asp\"")) << first;
  }
}

TEST_F(CatalogueTest, SearchHeadersInOrder) {
  FakeWindow window;
  Search(window, "ab");
  const std::string entry = Log().back();
  const std::string expected[] = {
      std::string("[\"User-Agent\", \"") + kBrowserAgent + "\"]",
      "[\"Accept\", \"*/*\"]",
      "[\"Referer\", \"" + std::string(catalogue_.searchUrl.view()) + "\"]",
      "[\"Accept-Language\", \"zh-cn\"]",
      "[\"Content-Type\", \"application/x-www-form-urlencoded\"]",
  };
  size_t at = 0;
  for (const std::string& header : expected) {
    const size_t found = entry.find(header, at);
    ASSERT_NE(found, std::string::npos) << header << "\n in " << entry;
    at = found;
  }
}

TEST_F(CatalogueTest, SearchListsTheMatchingTitles) {
  FakeWindow window;
  Search(window, "\xCC\xEC");  // a character two titles share
  EXPECT_EQ(window.rows, (std::vector<Text>{"\xC7\xE7\xCC\xEC", "\xBA\xA3\xC0\xAB\xCC\xEC\xBF\xD5"}));
  EXPECT_EQ(commands_.Rows().Count(), 2);

  Search(window, "");
  EXPECT_EQ(window.rows.size(), 42u);
  EXPECT_EQ(window.rows.front(), "\xD4\xC2\xC1\xC1\xB4\xFA\xB1\xED\xCE\xD2\xB5\xC4\xD0\xC4");
  for (const Text& row : window.rows) EXPECT_EQ(row.view().find('"'), std::string_view::npos);

  Search(window, "no such song");
  EXPECT_TRUE(window.rows.empty());
  EXPECT_EQ(commands_.Rows().Count(), 0);  // the page head alone
}

TEST_F(CatalogueTest, FailedSearchLeavesAnEmptyList) {
  FakeWindow window;
  Search(window, "");
  ASSERT_FALSE(window.rows.empty());
  server_.Stop();
  Search(window, "ab");
  EXPECT_TRUE(window.rows.empty());
  EXPECT_EQ(commands_.Rows().Count(), 0);
}

TEST_F(CatalogueTest, RoutesOpenTheSelectedRowsTargets) {
  FakeWindow window;
  Search(window, "\xCC\xEC");
  ASSERT_EQ(window.rows.size(), 2u);
  window.selection = {1};  // the topmost selected row
  commands_.FollowDownloadRoute(window, RouteKind::NetDisk, RouteAction::Open);
  commands_.FollowDownloadRoute(window, RouteKind::Line2, RouteAction::Open);
  EXPECT_EQ(window.opened, (std::vector<Text>{"https://pan.sample.lan/s/1016",
                                              "http://dl2.sample.lan/mv/1016.mpg"}));
  const std::vector<std::string> log = Log();
  ASSERT_GE(log.size(), 2u);
  for (size_t i = log.size() - 2; i < log.size(); ++i) {
    EXPECT_TRUE(Contains(log[i], "\"method\": \"POST\", \"path\": \"/imv.asp?id=1016\""))
        << log[i];
    EXPECT_TRUE(Contains(log[i], "\"body\": \"\"")) << log[i];
    EXPECT_TRUE(Contains(log[i], "[\"Referer\", \"" + std::string(catalogue_.detailPrefix.view()) +
                                     "1016\"]"))
        << log[i];
  }
}

TEST_F(CatalogueTest, RoutesOnOddDetailPages) {
  struct Case {
    const char* name;
    const char* piece;  // what follows the row marker
    const char* path;   // the detail request's path
    std::vector<Text> opened;  // net-disk route, then line 2
  };
  const Case cases[] = {
      {"http redirect only", "id=9001 x", "/imv.asp?id=9001", {"http://only-http.sample.lan/a"}},
      {"https redirect only", "id=9002 x", "/imv.asp?id=9002", {"https://only-https.sample.lan/b"}},
      {"several redirects: the first of each", "id=9003 x", "/imv.asp?id=9003",
       {"https://first.sample.lan/1", "http://first.sample.lan/3"}},
      {"marker without a semicolon", "id=9004 x", "/imv.asp?id=9004", {}},
      {"no id marker", "class=link>", "/imv.asp?id=", {}},
      {"id runs on to the next space", "id=1009>x y", "/imv.asp?id=1009>x", {}},
      // Hostile targets: nothing that is not a web address reaches the opener.
      {"backslash path to a program", "id=9101 x", "/imv.asp?id=9101", {}},
      {"quote after a euro sign", "id=9102 x", "/imv.asp?id=9102", {}},
      {"address over 2048 bytes", "id=9103 x", "/imv.asp?id=9103", {}},
      {"relative program", "id=9104 x", "/imv.asp?id=9104", {}},
      {"script and file targets", "id=9105 x", "/imv.asp?id=9105", {}},
      // A line break in the id is escaped: one request line, no added header.
      {"CR LF in the id", "id=1016\r\nX-Injected:\t1 x", "/imv.asp?id=1016%0D%0AX-Injected:%091",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWindow window;
    commands_.Rows().ShowPlain(SearchResults::FromPieces({"head", "id=1 first", c.piece}));
    window.selection = {1};
    commands_.FollowDownloadRoute(window, RouteKind::NetDisk, RouteAction::Open);
    commands_.FollowDownloadRoute(window, RouteKind::Line2, RouteAction::Open);
    EXPECT_EQ(window.opened, c.opened);
    const std::vector<std::string> log = Log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_TRUE(Contains(log.back(), std::string("\"path\": \"") + c.path + "\"")) << log.back();
    EXPECT_FALSE(Contains(log.back(), "X-Injected\", ")) << log.back();
  }
}

// A base chosen at start (here with the one trailing slash a user may type)
// makes the commands send exactly the requests a built-in base would.
TEST_F(CatalogueTest, ChosenBaseSendsTheSameRequests) {
  const LaunchOptions launch =
      ReadLaunchOptions(test::Utf8Args({"--catalogue", server_.baseUrl() + "/"}), std::nullopt);
  ASSERT_EQ(launch.action, LaunchAction::Run);
  Commands chosenCommands(CatalogueAt(launch.catalogueBase));
  FakeWindow chosen;
  chosen.searchText = "\xCC\xEC";
  chosenCommands.OnSearchClicked(chosen);
  chosen.selection = {0};
  chosenCommands.FollowDownloadRoute(chosen, RouteKind::NetDisk, RouteAction::Open);
  const std::vector<std::string> viaChosen = Log();

  FakeWindow given;
  Search(given, "\xCC\xEC");
  given.selection = {0};
  commands_.FollowDownloadRoute(given, RouteKind::NetDisk, RouteAction::Open);
  const std::vector<std::string> all = Log();
  ASSERT_EQ(viaChosen.size(), 2u);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(viaChosen[0], all[2]);
  EXPECT_EQ(viaChosen[1], all[3]);
  EXPECT_EQ(chosen.rows, given.rows);
  EXPECT_EQ(chosen.opened, given.opened);
  EXPECT_EQ(Commands().catalogue().searchUrl, BuiltInCatalogueBase() + "/isearch.asp");
}

TEST_F(CatalogueTest, RightClickOffersTheMenuOnlyWithASelection) {
  FakeWindow window;
  Search(window, "\xCC\xEC");
  const size_t requests = Log().size();

  window.selection = {};
  commands_.OnResultsRightClicked(window, 0);
  EXPECT_EQ(window.menuEnabled, false);
  EXPECT_EQ(window.popups, 0);

  window.selection = {0};
  window.choice = MenuChoice::None;
  commands_.OnResultsRightClicked(window, 0);
  EXPECT_EQ(window.menuEnabled, true);
  EXPECT_EQ(window.popups, 1);
  EXPECT_TRUE(window.opened.empty());
  EXPECT_EQ(Log().size(), requests);  // nothing chosen, nothing fetched

  window.choice = MenuChoice::Line2;
  commands_.OnResultsRightClicked(window, 0);
  EXPECT_EQ(window.opened, (std::vector<Text>{"http://dl2.sample.lan/mv/1009.mpg"}));
}


// --- The list from the keyboard and the mouse ------------------------------


// Keyboard only: type, Enter, Down into the list, the menu key, a route; the
// same with Enter in the list, which never searches again.
TEST_F(CatalogueTest, KeyboardReachesTheListAndItsMenu) {
  for (const ListKey key : {ListKey::Menu, ListKey::Enter}) {
    SCOPED_TRACE(key == ListKey::Menu ? "menu key" : "Enter");
    FakeWindow window;
    window.searchText = "\xCC\xEC";  // 天
    commands_.OnSearchEntered(window);
    ASSERT_EQ(window.rows.size(), 2u);
    ASSERT_TRUE(OnSearchBoxKey(window, SearchBoxKey::Down));
    EXPECT_EQ(window.focus, Focus::List);
    EXPECT_EQ(window.selection, (std::vector<int>{0}));
    EXPECT_EQ(window.focused, 0);

    const size_t requests = Log().size();
    window.choice = MenuChoice::NetDisk;
    EXPECT_TRUE(OnListKey(commands_, window, key));
    EXPECT_EQ(window.popupPlaces, (std::vector<MenuPlace>{MenuPlace::FocusedRow}));
    EXPECT_EQ(window.opened, (std::vector<Text>{"https://pan.sample.lan/s/1009"}));
    const std::vector<std::string> log = Log();
    ASSERT_EQ(log.size(), requests + 1);  // the detail page only, no search
    EXPECT_TRUE(Contains(log.back(), "\"path\": \"/imv.asp?id=1009\"")) << log.back();
  }
}

// Right-click and double-click: on a row, the menu at the pointer; on the
// empty space below the rows, the selection goes and no menu shows.
TEST(ListMouse, EmptySpaceClearsTheSelectionAndOffersNoMenu) {
  Commands commands;
  FakeWindow window;
  window.rows = {"A", "B"};
  window.selection = {1};
  commands.OnResultsRightClicked(window, -1);
  EXPECT_TRUE(window.selection.empty());
  EXPECT_EQ(window.menuEnabled, false);
  EXPECT_EQ(window.popups, 0);

  window.selection = {0};
  commands.OnResultsDoubleClicked(window, -1);
  EXPECT_TRUE(window.selection.empty());
  EXPECT_EQ(window.popups, 0);

  window.selection = {1};
  commands.OnResultsDoubleClicked(window, 1);  // choice None: the menu closes unused
  commands.OnResultsRightClicked(window, 1);
  EXPECT_EQ(window.popupPlaces, (std::vector<MenuPlace>{MenuPlace::Pointer, MenuPlace::Pointer}));
  EXPECT_TRUE(window.opened.empty());
}

// Esc in the list while a search runs cancels it and leaves the focus where
// it is; the menu keys offer nothing meanwhile.
TEST_F(CatalogueTest, EscapeInTheListCancelsFirst) {
  FakeWindow window;
  Search(window, "\xCC\xEC");
  window.FocusRow(0);
  window.whileRunning.push_back([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(OnListKey(commands_, window, ListKey::Menu));
    EXPECT_TRUE(OnListKey(commands_, window, ListKey::Escape));
  });
  window.searchText = "ab";
  commands_.SetCatalogue({catalogue_.searchUrl + "?delay=2000", catalogue_.detailPrefix});

  commands_.OnSearchClicked(window);
  EXPECT_EQ(window.LastStatus(), status::Cancelled());
  EXPECT_EQ(window.focus, Focus::List);
  EXPECT_EQ(window.popups, 0);
}


// --- The status line, cancel and no overlap ------------------------------

RequestStatus Why(RequestOutcome outcome, int httpStatus = 0) {
  RequestStatus s;
  s.outcome = outcome;
  s.httpStatus = httpStatus;
  return s;
}

TEST_F(CatalogueTest, SearchSaysWhatItFound) {
  FakeWindow window;
  Search(window, "\xCC\xEC");
  EXPECT_EQ(window.statuses, (std::vector<Text>{status::Searching("\xCC\xEC"), status::Found(2)}));
  EXPECT_EQ(window.busyChanges, (std::vector<bool>{true, false}));
  EXPECT_EQ(window.requestsRun, 1);

  Search(window, "no such song");
  EXPECT_EQ(window.LastStatus(), status::NoResults("no such song"));
  EXPECT_TRUE(window.rows.empty());
}

// Every way a search can fail is said, and lists nothing.
TEST_F(CatalogueTest, SearchSaysWhyItFailed) {
  test::ServerProcess wire;
  ASSERT_TRUE(wire.Start(test::TestsDir() + "/web/wire_server.py", {"--lifetime", "120"}));
  inet::SetDefaultTimeoutsForTesting(3000, 1500);
  const Text wireBase(wire.baseUrl());
  struct Case {
    const char* name;
    Text searchUrl;
    RequestStatus why;
  };
  const Case cases[] = {
      {"server error", wireBase + "/e500/reply?status=500&body=x", Why(RequestOutcome::Answered, 500)},
      {"not found", wireBase + "/e404/reply?status=404", Why(RequestOutcome::Answered, 404)},
      {"refused", "http://127.0.0.1:1/isearch.asp", Why(RequestOutcome::ConnectionRefused)},
      {"unknown host", "http://no-such-catalogue.invalid/isearch.asp",
       Why(RequestOutcome::HostNotFound)},
      {"silent", wireBase + "/quiet/silent", Why(RequestOutcome::TimedOut)},
      {"TLS to a plain server", Text("https://") + Text(wire.baseUrl().substr(7).c_str()) + "/x",
       Why(RequestOutcome::TlsFailed)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWindow window;
    Search(window, "");  // a full list first: a failure must empty it
    ASSERT_FALSE(window.rows.empty());
    window.searchText = "ab";
    commands_.SetCatalogue({c.searchUrl, catalogue_.detailPrefix});

    commands_.OnSearchClicked(window);
    EXPECT_TRUE(window.rows.empty());
    EXPECT_EQ(commands_.Rows().Count(), 0);
    EXPECT_EQ(window.LastStatus(), status::SearchFailed(c.why));
    EXPECT_FALSE(window.busy);
  }
  inet::SetDefaultTimeoutsForTesting(0, 0);
}

TEST_F(CatalogueTest, RoutesSayWhatHappened) {
  struct Case {
    const char* name;
    const char* piece;
    bool netDisk;
    bool openerWorks;
    Text status;
    std::vector<Text> opened;
  };
  const Case cases[] = {
      {"opened", "id=1016 x", true, true, status::Opened(), {"https://pan.sample.lan/s/1016"}},
      {"no https link", "id=9001 x", true, true, status::NoLink(ui::kNetDiskRoute), {}},
      {"no http link", "id=9002 x", false, true, status::NoLink(ui::kLine2Route), {}},
      {"a path, not an address", "id=9101 x", true, true, status::BadAddress(), {}},
      {"no such song", "id=5 x", true, true, status::OpenFailed(Why(RequestOutcome::Answered, 404)),
       {}},
      {"browser cannot start", "id=1016 x", false, false,
       status::NoBrowser("http://dl2.sample.lan/mv/1016.mpg"), {"http://dl2.sample.lan/mv/1016.mpg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWindow window;
    window.openerWorks = c.openerWorks;
    commands_.Rows().ShowPlain(SearchResults::FromPieces({"head", c.piece}));
    window.selection = {0};
    if (c.netDisk) {
      commands_.FollowDownloadRoute(window, RouteKind::NetDisk, RouteAction::Open);
    } else {
      commands_.FollowDownloadRoute(window, RouteKind::Line2, RouteAction::Open);
    }
    EXPECT_EQ(window.statuses, (std::vector<Text>{status::Opening(), c.status}));
    EXPECT_EQ(window.opened, c.opened);
    EXPECT_EQ(window.busyChanges, (std::vector<bool>{true, false}));
  }
  // The catalogue down: the route says why.
  FakeWindow window;
  commands_.Rows().ShowPlain(SearchResults::FromPieces({"head", "id=1016 x"}));
  window.selection = {0};
  server_.Stop();
  commands_.FollowDownloadRoute(window, RouteKind::NetDisk, RouteAction::Open);
  EXPECT_EQ(window.LastStatus(), status::OpenFailed(Why(RequestOutcome::ConnectionRefused)));
  EXPECT_TRUE(window.opened.empty());
}

TEST_F(CatalogueTest, PromoLinkSaysWhenNoBrowserStarts) {
  FakeWindow window;
  window.openerWorks = false;
  commands_.OnPromoLabelClicked(window);
  EXPECT_EQ(window.statuses, (std::vector<Text>{status::NoBrowser(PromoSiteUrl())}));
}

// Esc, the button or Enter cancel a request at any stage: nothing is listed
// or opened, the status says so and the window is free again.
TEST_F(CatalogueTest, CancelAtEachStage) {
  test::ServerProcess wire;
  ASSERT_TRUE(wire.Start(test::TestsDir() + "/web/wire_server.py", {"--lifetime", "120"}));
  const Text wireBase(wire.baseUrl());
  const auto after = [](int ms, std::function<void()> f) {
    return [ms, f] {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      f();
    };
  };
  struct Case {
    const char* name;
    Text searchUrl;
    int cancelAfterMs;
    bool button;  // the button, else Esc
  };
  const Case cases[] = {
      {"before anything is sent", catalogue_.searchUrl + "?delay=2000", 0, false},
      {"waiting for the answer", wireBase + "/c1/silent", 300, false},
      {"while the body trickles in", wireBase + "/c2/trickle?n=60&gap=100", 400, true},
      {"a slow catalogue, with the button", catalogue_.searchUrl + "?delay=3000", 300, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWindow window;
    Search(window, "");
    ASSERT_FALSE(window.rows.empty());
    window.searchText = "ab";
    bool escHandled = false;
    window.whileRunning.push_back(after(c.cancelAfterMs, [&] {
      if (c.button) {
        commands_.OnSearchClicked(window);
      } else {
        escHandled = commands_.OnEscapePressed(window);
      }
    }));
    const auto start = std::chrono::steady_clock::now();
    commands_.SetCatalogue({c.searchUrl, catalogue_.detailPrefix});

    commands_.OnSearchClicked(window);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(c.button || escHandled);
    EXPECT_TRUE(window.rows.empty());
    EXPECT_EQ(commands_.Rows().Count(), 0);
    EXPECT_EQ(window.LastStatus(), status::Cancelled());
    EXPECT_FALSE(window.busy);
    EXPECT_FALSE(commands_.CommandRunning());
  }

  // A route cancelled while the detail page is slow to come opens nothing.
  FakeWindow window;
  commands_.Rows().ShowPlain(SearchResults::FromPieces({"head", "id=1016 x"}));
  window.selection = {0};
  window.whileRunning.push_back(after(300, [&] { commands_.OnEscapePressed(window); }));
  commands_.SetCatalogue({catalogue_.searchUrl, wireBase + "/c3/silent?id="});

  commands_.FollowDownloadRoute(window, RouteKind::NetDisk, RouteAction::Open);
  EXPECT_TRUE(window.opened.empty());
  EXPECT_EQ(window.LastStatus(), status::Cancelled());
  EXPECT_FALSE(commands_.OnEscapePressed(window));  // nothing runs now
}

TEST_F(CatalogueTest, EnterDuringASearchSearchesAgainForTheBoxsText) {
  FakeWindow window;
  window.searchText = "you";
  window.whileRunning.push_back([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    window.searchText = "\xCC\xEC";
    commands_.SetCatalogue({catalogue_.searchUrl + "?delay=2000", catalogue_.detailPrefix});

    commands_.OnSearchEntered(window);
  });
  // The first search is slow; the one Enter starts replaces it.
  commands_.SetCatalogue({catalogue_.searchUrl + "?delay=2000", catalogue_.detailPrefix});

  commands_.OnSearchEntered(window);
  EXPECT_EQ(window.requestsRun, 2);
  EXPECT_EQ(window.rows, (std::vector<Text>{"\xC7\xE7\xCC\xEC", "\xBA\xA3\xC0\xAB\xCC\xEC\xBF\xD5"}));
  EXPECT_EQ(window.statuses,
            (std::vector<Text>{status::Searching("you"), status::Cancelled(),
                               status::Searching("\xCC\xEC"), status::Found(2)}));
  EXPECT_FALSE(window.busy);
}

// While a request runs, nothing else starts: no menu, no route, no second
// search; the button cancels.
TEST_F(CatalogueTest, NothingOverlapsARunningRequest) {
  FakeWindow window;
  Search(window, "\xCC\xEC");
  ASSERT_EQ(window.rows.size(), 2u);
  const size_t requests = Log().size();
  window.selection = {0};
  window.choice = MenuChoice::NetDisk;
  window.whileRunning.push_back([&] {
    // The request is out once the catalogue has logged it. (Under Wine a
    // cancelled request of an earlier test can still hold a connection for
    // a while, so a fixed wait is not enough.)
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Log().size() <= requests && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    commands_.OnResultsRightClicked(window, 0);
    OnListKey(commands_, window, ListKey::Enter);
    OnListKey(commands_, window, ListKey::Menu);
    commands_.FollowDownloadRoute(window, RouteKind::NetDisk, RouteAction::Open);
    commands_.SearchCatalogue(window);
    EXPECT_TRUE(commands_.CommandRunning());
    commands_.OnSearchClicked(window);  // "取消"
  });
  window.searchText = "ab";
  commands_.SetCatalogue({catalogue_.searchUrl + "?delay=2000", catalogue_.detailPrefix});

  commands_.OnSearchClicked(window);
  EXPECT_EQ(window.popups, 0);
  EXPECT_TRUE(window.opened.empty());
  EXPECT_EQ(window.requestsRun, 2);  // the first search and this one
  EXPECT_EQ(window.LastStatus(), status::Cancelled());
  EXPECT_EQ(Log().size(), requests + 1);
}

TEST_F(CatalogueTest, ClosingMidRequestAbandonsIt) {
  FakeWindow window;
  EXPECT_TRUE(commands_.OnCloseRequested(window));  // nothing runs: close at once
  bool closeNow = true;
  window.whileRunning.push_back([&] { closeNow = commands_.OnCloseRequested(window); });
  window.searchText = "ab";
  const auto start = std::chrono::steady_clock::now();
  commands_.SetCatalogue({catalogue_.searchUrl + "?delay=5000", catalogue_.detailPrefix});

  commands_.OnSearchClicked(window);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_FALSE(closeNow);
  EXPECT_FALSE(commands_.CommandRunning());
  EXPECT_EQ(window.statuses, (std::vector<Text>{status::Searching("ab")}));  // nothing after
}

// --- Routes over several rows, and the limit on requests alive -------------

// Pieces for rows with these ids, as a results page is cut.
SearchResults RowsWithIds(const std::vector<const char*>& ids) {
  TextArray pieces{"head"};
  for (const char* id : ids) pieces.push_back(Text("id=") + id + " class=link><span>t</span></a></td>");
  return SearchResults::FromPieces(std::move(pieces));
}

std::pair<int, int> MostDetailsInFlight(test::ServerProcess& server) {
  const std::string text = test::HttpGetBody(server.port(), "/__inflight");
  int most = -1, now = -1;
  std::sscanf(text.c_str(), "%d %d", &most, &now);
  return {most, now};
}

// Both links, no net-disk link, a hostile address, a failing request, then
// more with both links: every kind of row a batch meets, twelve in all.
const std::vector<const char*> kMixedIds = {"1016", "9001", "9101", "5",    "1001", "1002",
                                            "1003", "1004", "1005", "1006", "1007", "1008"};

TEST_F(CatalogueTest, ManyRowsCopyTheirAddressesInListOrder) {
  struct Case {
    const char* name;
    MenuChoice choice;
    const char* prefix;  // before the id
    int noLink;
    int failed;
  };
  const Case cases[] = {
      // 9001 has no https link; 9101's is no address; 5 is not found.
      {"net disk", MenuChoice::CopyNetDisk, "https://pan.sample.lan/s/", 1, 2},
      // 9101 has no http link; 9001's is a foreign address, kept as it is.
      {"line 2", MenuChoice::CopyLine2, "http://dl2.sample.lan/mv/", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWindow window;
    commands_.Rows().ShowPlain(RowsWithIds(kMixedIds));
    commands_.SetCatalogue(
        {catalogue_.searchUrl, Text(server_.baseUrl()) + "/imv.asp?delay=150&id="});
    MostDetailsInFlight(server_);  // counts afresh
    window.rows = std::vector<Text>(kMixedIds.size(), "t");
    window.SelectAllRows();
    window.choice = c.choice;
    commands_.OnResultsRightClicked(window, 0);

    Text expected;
    for (const char* id : kMixedIds) {
      const std::string n(id);
      if (n == "5" || n == "9101" || (n == "9001" && c.choice == MenuChoice::CopyNetDisk)) continue;
      if (n == "9001") {
        expected += "http://only-http.sample.lan/a\n";
      } else {
        expected += Text(c.prefix) + id + (c.choice == MenuChoice::CopyLine2 ? ".mpg" : "") + "\n";
      }
    }
    EXPECT_EQ(window.clipboard, expected);
    EXPECT_TRUE(window.opened.empty());
    const int copied = static_cast<int>(std::count(expected.view().begin(), expected.view().end(), '\n'));
    EXPECT_EQ(window.LastStatus(),
              status::CopiedAddresses(copied) + status::RoutesTail(c.noLink, c.failed));
    ASSERT_GE(window.statuses.size(), 2u);
    EXPECT_EQ(window.statuses.front(), status::FetchingAddresses(0, 12));
    EXPECT_EQ(window.busyChanges, (std::vector<bool>{true, false}));
    const auto [most, now] = MostDetailsInFlight(server_);
    EXPECT_LE(most, kMostDetailsInFlight);
    EXPECT_GE(most, 2);  // they did overlap
    EXPECT_EQ(now, 0);
  }
}

TEST_F(CatalogueTest, OneRowCopiesToo) {
  FakeWindow window;
  commands_.Rows().ShowPlain(RowsWithIds({"1016"}));
  window.rows = {"t"};
  window.selection = {0};
  commands_.FollowDownloadRoute(window, RouteKind::Line2, RouteAction::Copy);
  EXPECT_EQ(window.clipboard, Text("http://dl2.sample.lan/mv/1016.mpg\n"));
  EXPECT_EQ(window.LastStatus(), status::CopiedAddresses(1));
  EXPECT_TRUE(window.opened.empty());

  // Nothing to copy: the clipboard keeps what it held.
  commands_.Rows().ShowPlain(RowsWithIds({"9101", "5"}));
  window.rows = {"t", "t"};
  window.selection = {0, 1};
  window.clipboard.reset();
  commands_.FollowDownloadRoute(window, RouteKind::NetDisk, RouteAction::Copy);
  EXPECT_FALSE(window.clipboard.has_value());
  EXPECT_EQ(window.LastStatus(), status::CopiedAddresses(0) + status::RoutesTail(0, 2));
}

// Above ten pages the user is asked first; No opens nothing.
TEST_F(CatalogueTest, ManyRowsOpenAfterAskingAboveTen) {
  const std::vector<const char*> fourteen = {"1001", "1002", "1003", "1004", "1005", "1006", "1007",
                                             "1008", "1009", "1010", "1011", "1012", "1013", "1014"};
  struct Case {
    const char* name;
    std::size_t rows;
    bool yes;
    bool asked;
    int opened;
  };
  const Case cases[] = {
      {"ten: no question", 10, false, false, 10},
      {"eleven, No", 11, false, true, 0},
      {"fourteen, Yes", 14, true, true, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWindow window;
    const std::vector<const char*> ids(fourteen.begin(), fourteen.begin() + static_cast<long>(c.rows));
    commands_.Rows().ShowPlain(RowsWithIds(ids));
    window.rows = std::vector<Text>(ids.size(), "t");
    window.SelectAllRows();
    window.answerYes = c.yes;
    commands_.FollowDownloadRoute(window, RouteKind::NetDisk, RouteAction::Open);
    EXPECT_EQ(window.questions, c.asked ? std::vector<Text>{status::ConfirmOpenPages(static_cast<int>(c.rows))}
                                        : std::vector<Text>{});
    std::vector<Text> expected;
    for (int i = 0; i < c.opened; ++i) expected.push_back(Text("https://pan.sample.lan/s/") + ids[static_cast<std::size_t>(i)]);
    EXPECT_EQ(window.opened, expected);
    EXPECT_EQ(window.LastStatus(), c.opened > 0 ? status::OpenedPages(c.opened) : status::Cancelled());
  }

  // A browser that does not start counts as a failure of that row.
  FakeWindow window;
  commands_.Rows().ShowPlain(RowsWithIds({"1001", "9001", "1002"}));
  window.rows = {"t", "t", "t"};
  window.SelectAllRows();
  window.openerWorks = false;
  commands_.FollowDownloadRoute(window, RouteKind::NetDisk, RouteAction::Open);
  EXPECT_EQ(window.opened.size(), 2u);
  EXPECT_EQ(window.LastStatus(), status::OpenedPages(0) + status::RoutesTail(1, 2));
}

// Esc stops what has not started and drops the rest: nothing is opened and
// no request after the first four goes out.
TEST_F(CatalogueTest, ManyRowsCancelledMidway) {
  FakeWindow window;
  commands_.Rows().ShowPlain(RowsWithIds(kMixedIds));
  commands_.SetCatalogue({catalogue_.searchUrl, Text(server_.baseUrl()) + "/imv.asp?delay=600&id="});
  window.rows = std::vector<Text>(kMixedIds.size(), "t");
  window.SelectAllRows();
  window.answerYes = true;  // twelve pages: the question comes first
  const size_t before = Log().size();
  bool escHandled = false;
  window.whileRunning.push_back([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    escHandled = commands_.OnEscapePressed(window);
  });
  const auto start = std::chrono::steady_clock::now();
  commands_.FollowDownloadRoute(window, RouteKind::Line2, RouteAction::Open);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(550));
  EXPECT_TRUE(escHandled);
  EXPECT_TRUE(window.opened.empty());
  EXPECT_FALSE(window.clipboard.has_value());
  EXPECT_EQ(window.LastStatus(), status::Cancelled());
  EXPECT_FALSE(commands_.CommandRunning());
  std::this_thread::sleep_for(std::chrono::milliseconds(900));
  EXPECT_LE(Log().size() - before, static_cast<size_t>(kMostDetailsInFlight));
}

// Requests the transport still holds count: a command that would start a
// ninth waits, says so, and Esc (or Enter, which waits again) ends the wait.
TEST_F(CatalogueTest, AtMostEightRequestsAlive) {
  FakeWindow window;
  window.holdWork->store(true);
  window.searchText = "ab";
  for (int i = 0; i < kMostRequestsAlive; ++i) {
    window.whileRunning.push_back([&] { commands_.OnSearchEntered(window); });
  }
  window.whileRunning.push_back([&] { commands_.OnSearchEntered(window); });  // waiting: wait again
  window.whileRunning.push_back([&] { EXPECT_TRUE(commands_.OnEscapePressed(window)); });
  commands_.OnSearchEntered(window);
  EXPECT_EQ(commands_.RequestsAlive(), kMostRequestsAlive);
  EXPECT_EQ(std::count(window.statuses.begin(), window.statuses.end(), status::WaitingForRequests()), 2);
  EXPECT_EQ(window.LastStatus(), status::Cancelled());
  EXPECT_FALSE(commands_.CommandRunning());

  // A route waits as well while all eight are held.
  commands_.Rows().ShowPlain(RowsWithIds({"1016", "1001"}));
  window.rows = {"t", "t"};
  window.SelectAllRows();
  window.whileRunning.push_back([&] { commands_.OnEscapePressed(window); });
  commands_.FollowDownloadRoute(window, RouteKind::NetDisk, RouteAction::Copy);
  EXPECT_EQ(window.statuses[window.statuses.size() - 2], status::WaitingForRequests());
  EXPECT_EQ(window.LastStatus(), status::Cancelled());

  // Once the transport lets go, the count falls back and a search runs.
  window.holdWork->store(false);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (commands_.RequestsStillRunning() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(commands_.RequestsAlive(), 0);
  Search(window, "\xCC\xEC");
  EXPECT_EQ(window.LastStatus(), status::Found(2));
}

// A 2xx answer with no body is no page: a failure, never "no results".
TEST_F(CatalogueTest, EmptyAnswerIsAFailure) {
  for (const int code : {204, 200}) {
    SCOPED_TRACE(code);
    FakeWindow window;
    window.searchText = "ab";
    commands_.SetCatalogue({catalogue_.searchUrl + "?empty=" + Text(std::to_string(code).c_str()),
                            catalogue_.detailPrefix});
    commands_.OnSearchClicked(window);
    EXPECT_EQ(window.LastStatus(), status::SearchFailed(Why(RequestOutcome::EmptyAnswer, code)));

    commands_.SetCatalogue({catalogue_.searchUrl, Text(server_.baseUrl()) + "/imv.asp?empty=" +
                                                      Text(std::to_string(code).c_str()) + "&id="});
    commands_.Rows().ShowPlain(RowsWithIds({"1016"}));
    window.rows = {"t"};
    window.selection = {0};
    commands_.FollowDownloadRoute(window, RouteKind::NetDisk, RouteAction::Open);
    EXPECT_EQ(window.LastStatus(), status::OpenFailed(Why(RequestOutcome::EmptyAnswer, code)));
    EXPECT_TRUE(window.opened.empty());
  }
}

// The catalogue's proxy carries the search, named by its absolute URL; the
// searched title is remembered once recent searches are on.
TEST(CatalogueProxy, SearchGoesThroughTheProxyAndIsRemembered) {
  test::ServerProcess proxy;
  ASSERT_TRUE(proxy.Start(test::TestsDir() + "/web/wire_server.py", {"--mode", "proxy"}));
  Catalogue catalogue = CatalogueAt(Text("http://catalogue.invalid"));
  catalogue.proxy = Text("127.0.0.1:" + std::to_string(proxy.port()));
  FakeWindow window;
  window.searchText = "ab";
  Commands commands(catalogue, RecentSearches());  // in memory only
  commands.OnSearchClicked(window);
  const std::string log = test::HttpGetBody(proxy.port(), "/__log");
  EXPECT_TRUE(Contains(log, "POST http://catalogue.invalid:80/isearch.asp HTTP/1.1\r\n")) << log;
  EXPECT_EQ(commands.Recent().Matching(Text("a")), (std::vector<Text>{"ab"}));
}

// --- A catalogue that asks for a pause ---------------------------------------

// The seconds the status line counted down, each once, in order.
std::vector<int> Countdown(const std::vector<Text>& statuses) {
  std::vector<int> seconds;
  for (const Text& text : statuses) {
    for (int n = 1; n <= 60; ++n) {
      if (text == status::BusyRetrying(n) && (seconds.empty() || seconds.back() != n)) {
        seconds.push_back(n);
      }
    }
  }
  return seconds;
}

RequestStatus BusyWhy(int httpStatus, int retryAfter) {
  RequestStatus s = Why(RequestOutcome::Busy, httpStatus);
  s.retryAfter = retryAfter;
  return s;
}

// A 429 or 503 is waited out as asked (or 1 s, 2 s without Retry-After) while
// the status line counts down; then the search asks again and lists.
TEST(BusyCatalogue, SearchWaitsAsAskedThenAsksAgain) {
  struct Case {
    const char* name;
    const char* script;
    std::vector<double> waits;  // between one search request and the next
    std::vector<int> countdown;
  };
  const Case cases[] = {
      {"503, Retry-After: 2", "search=503:2", {2}, {2, 1}},
      {"429, Retry-After as a date", "search=429:date+1", {1}, {1}},
      {"503 with no Retry-After, twice", "search=503,503", {1, 2}, {1, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ServerProcess server;
    ASSERT_TRUE(test::StartBusyCatalogue(server, c.script));
    Commands commands(CatalogueAt(Text(server.baseUrl())));
    FakeWindow window;
    window.searchText = "\xCC\xEC";
    commands.OnSearchClicked(window);

    EXPECT_EQ(window.rows.size(), 2u);
    EXPECT_EQ(window.LastStatus(), status::Found(2));
    EXPECT_EQ(Countdown(window.statuses), c.countdown);
    EXPECT_EQ(window.statuses.front(), status::Searching("\xCC\xEC"));
    const std::vector<test::BusyRequest> log = test::BusyLog(server);
    ASSERT_EQ(log.size(), c.waits.size() + 1);
    for (std::size_t i = 0; i < c.waits.size(); ++i) {
      EXPECT_GE(log[i + 1].at - log[i].at, c.waits[i] - test::kClockSlack) << i;
    }
    EXPECT_EQ(log.back().status, 200);
  }
}

// Past the retries, or asked to wait more than a minute, the search fails at
// once, naming the code and the wait; the pause still holds the next search,
// which fails without asking. Other codes fail at once as they always have.
TEST(BusyCatalogue, WhatIsNotWaitedIsANamedFailure) {
  struct Case {
    const char* name;
    const char* script;
    std::size_t requests;
    RequestStatus why;
    bool holdsTheNext;
  };
  const Case cases[] = {
      {"503 asking two minutes", "search=503:120", 1, BusyWhy(503, 120), true},
      {"429 asking 61 s", "search=429:61", 1, BusyWhy(429, 61), true},
      {"still busy after three retries", "search=503:1,503:1,503:1,503:1", 4, BusyWhy(503, 1),
       false},
      {"500 with a Retry-After", "search=500:1", 1, Why(RequestOutcome::Answered, 500), false},
      {"404 with a Retry-After", "search=404:1", 1, Why(RequestOutcome::Answered, 404), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ServerProcess server;
    ASSERT_TRUE(test::StartBusyCatalogue(server, c.script));
    Commands commands(CatalogueAt(Text(server.baseUrl())));
    FakeWindow window;
    window.searchText = "ab";
    commands.OnSearchClicked(window);
    EXPECT_EQ(window.LastStatus(), status::SearchFailed(c.why));
    if (c.requests == 1) {  // nothing was waited for
      EXPECT_EQ(window.statuses, (std::vector<Text>{status::Searching("ab"), status::SearchFailed(c.why)}));
    }
    EXPECT_EQ(test::BusyLog(server).size(), c.requests);

    if (c.holdsTheNext) {
      commands.OnSearchClicked(window);
      // What is left of the pause: the asked wait, or a second less.
      const RequestStatus left = BusyWhy(c.why.httpStatus, c.why.retryAfter - 1);
      EXPECT_TRUE(window.LastStatus() == status::SearchFailed(c.why) ||
                  window.LastStatus() == status::SearchFailed(left))
          << window.LastStatus().str();
      EXPECT_EQ(test::BusyLog(server).size(), c.requests);
    }
  }
}

// A pause one row's answer asks for holds the rows not yet asked; the ones
// already sent finish. All rows are copied in the end.
TEST(BusyCatalogue, APauseHoldsTheRestOfABatch) {
  test::ServerProcess server;
  ASSERT_TRUE(test::StartBusyCatalogue(server, "1001=503:2;1002=wait:300;1003=wait:300;1004=wait:300"));
  Commands commands(CatalogueAt(Text(server.baseUrl())));
  const std::vector<const char*> ids = {"1001", "1002", "1003", "1004", "1005"};
  commands.Rows().ShowPlain(RowsWithIds(ids));
  FakeWindow window;
  window.rows = std::vector<Text>(ids.size(), "t");
  window.SelectAllRows();
  commands.FollowDownloadRoute(window, RouteKind::NetDisk, RouteAction::Copy);

  Text expected;
  for (const char* id : ids) expected += Text("https://pan.sample.lan/s/") + id + "\n";
  EXPECT_EQ(window.clipboard, expected);
  EXPECT_EQ(window.LastStatus(), status::CopiedAddresses(5));
  EXPECT_EQ(Countdown(window.statuses), (std::vector<int>{2, 1}));

  const std::vector<test::BusyRequest> log = test::BusyLog(server);
  const std::vector<test::BusyRequest> first = test::BusyLogOf(log, "1001");
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].status, 503);
  const double asked = first[0].at + 2 - test::kClockSlack;
  EXPECT_GE(first[1].at, asked);
  const std::vector<test::BusyRequest> fifth = test::BusyLogOf(log, "1005");
  ASSERT_EQ(fifth.size(), 1u);
  EXPECT_GE(fifth[0].at, asked);  // its worker was free after 300 ms
  // Handed to the transport before the pause began, these go out as they
  // are (WinINet may still queue them for a free connection): once each.
  for (const char* id : {"1002", "1003", "1004"}) {
    const std::vector<test::BusyRequest> sent = test::BusyLogOf(log, id);
    ASSERT_EQ(sent.size(), 1u) << id;
    EXPECT_EQ(sent[0].status, 200) << id;
  }
}

// Esc or the button end the wait: cancelled at once, nothing asked again,
// and the waiting request lets go of its thread.
TEST(BusyCatalogue, CancelEndsTheWait) {
  for (const bool button : {false, true}) {
    SCOPED_TRACE(button ? "the button" : "Esc");
    test::ServerProcess server;
    ASSERT_TRUE(test::StartBusyCatalogue(server, "search=503:30"));
    Commands commands(CatalogueAt(Text(server.baseUrl())));
    FakeWindow window;
    window.searchText = "ab";
    window.whileRunning.push_back([&] {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (commands.catalogue().hold->SecondsLeft() == 0 &&
             std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      if (button) {
        commands.OnSearchClicked(window);
      } else {
        EXPECT_TRUE(commands.OnEscapePressed(window));
      }
    });
    commands.OnSearchClicked(window);
    EXPECT_EQ(window.LastStatus(), status::Cancelled());
    EXPECT_FALSE(commands.CommandRunning());
    EXPECT_EQ(test::BusyLog(server).size(), 1u);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (commands.RequestsStillRunning() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(commands.RequestsStillRunning());
    EXPECT_GT(commands.catalogue().hold->SecondsLeft(), 10);  // the pause itself stays
  }
}

// Opening more than ten pages is asked about before anything is fetched: No
// costs the catalogue not one request.
TEST_F(CatalogueTest, ManyPagesAreAskedAboutBeforeAnyRequest) {
  std::vector<const char*> ids;
  for (const char* id : kMixedIds) ids.push_back(id);
  ids.resize(11, "1009");
  FakeWindow window;
  commands_.Rows().ShowPlain(RowsWithIds(ids));
  window.rows = std::vector<Text>(ids.size(), "t");
  window.SelectAllRows();
  const std::size_t before = Log().size();
  commands_.FollowDownloadRoute(window, RouteKind::NetDisk, RouteAction::Open);
  EXPECT_EQ(window.questions, std::vector<Text>{status::ConfirmOpenPages(11)});
  EXPECT_EQ(window.statuses, std::vector<Text>{status::Cancelled()});
  EXPECT_EQ(Log().size(), before);
  EXPECT_EQ(window.requestsRun, 0);
  EXPECT_TRUE(window.opened.empty());
}

}  // namespace
}  // namespace ktv
