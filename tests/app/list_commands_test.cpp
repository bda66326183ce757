// The window's song-list commands against a fake window and the sample (or
// busy) catalogue on loopback: a list pasted or dropped, its rows grouped and
// summed, first result only, opened marks, the list menu and the export.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/catalogue/catalogue_down.h"
#include "app/catalogue/catalogue_hold.h"
#include "app/user_files/opened_songs.h"
#include "app/user_files/settings_file.h"
#include "app/user_files/user_files.h"
#include "app/window/commands.h"
#include "app/window/list_keys.h"
#include "app/words/status_texts.h"
#include "app/words/ui_texts.h"
#include "tests/app/busy_catalogue.h"
#include "tests/app/fake_window.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"
#include "text/charset.h"
#include "text/text_ops.h"

namespace ktv {
namespace {

// Tests read in UTF-8; the window's texts are GBK.
Text G(std::string_view utf8) {
  return BytesToText(ConvertCharset(Bytes(utf8), Text("UTF-8"), Text("GBK")));
}
Text Row(std::string_view query, std::string_view title) {
  return ui::Fill(ui::kListRowQuery, G(query)) + G(title);
}
Text Opened(const Text& row) { return Text(ui::kOpenedMark) + row; }

class ListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Start(test::TestsDir() + "/catalogue/sample_catalogue.py"));
    commands_.SetCatalogue(CatalogueAt(Text(server_.baseUrl())));
  }

  int Searches() {
    const std::string all = test::HttpGetBody(server_.port(), "/__log");
    int searches = 0;
    for (std::size_t at = 0; (at = all.find("\"path\": \"/isearch.asp", at)) != std::string::npos; ++at) {
      ++searches;
    }
    return searches;
  }

  // Pastes `utf8` into the box and presses 搜索.
  void SearchList(const std::string& utf8) {
    ASSERT_TRUE(commands_.OnSearchBoxPaste(window_, utf8));
    commands_.OnSearchClicked(window_);
  }

  test::ServerProcess server_;
  test::TempFolder folder_;
  Commands commands_;
  FakeWindow window_;
};

TEST_F(ListTest, PasteOfSeveralLinesIsAListAndOneLineIsNot) {
  EXPECT_FALSE(commands_.OnSearchBoxPaste(window_, "晴天"));
  EXPECT_FALSE(commands_.OnSearchBoxPaste(window_, "晴天\n"));
  EXPECT_TRUE(window_.searchText.empty());

  EXPECT_TRUE(commands_.OnSearchBoxPaste(window_, "晴天\r\n# a comment\n\n 稻香 \n晴天\n"));
  EXPECT_EQ(window_.searchText, ui::Fill(ui::kListInBox, "2"));
  EXPECT_EQ(window_.LastStatus(), status::ListReady(2));
  EXPECT_EQ(Searches(), 0);  // nothing is asked before Enter
}

TEST_F(ListTest, UnusableListsAreRefusedBeforeAnyRequest) {
  std::string many;
  for (int i = 0; i <= 1000; ++i) many += "title " + std::to_string(i) + "\n";
  struct Case {
    const char* name;
    std::string pasted;
    Text said;
  } const cases[] = {
      {"1,001 titles", many, status::ListTooMany(1000)},
      {"a zero byte", std::string("a\nb\0c\n", 6), status::ListNotText()},
      {"comments only", "# one\n# two\n", status::ListNoTitles()},
  };
  for (const Case& c : cases) {
    window_.searchText = "typed";
    EXPECT_TRUE(commands_.OnSearchBoxPaste(window_, c.pasted)) << c.name;
    EXPECT_EQ(window_.searchText, Text("typed")) << c.name;
    EXPECT_EQ(window_.LastStatus(), c.said) << c.name;
  }
  EXPECT_EQ(Searches(), 0);
}

TEST_F(ListTest, RowsAreGroupedInTheListsOrderAndSummedUp) {
  SearchList("天\nno such song\n吻别\n");
  EXPECT_EQ(Searches(), 3);
  EXPECT_EQ(window_.rows,
            (std::vector<Text>{Row("天", "晴天"), Row("天", "海阔天空"), Row("吻别", "吻别")}));
  EXPECT_EQ(window_.LastStatus(), status::ListSum(3, 2, 1, 0, 0));
  EXPECT_EQ(commands_.Rows().Id(2), Text("1018"));

  // Ctrl+C copies the titles alone.
  window_.selection = {1, 2};
  EXPECT_EQ(commands_.SelectedTitlesText(window_), G("海阔天空\n吻别\n"));

  // Enter again searches the list again; typing over the box makes it one title.
  commands_.OnSearchEntered(window_);
  EXPECT_EQ(Searches(), 6);
  window_.searchText = G("稻香");
  commands_.OnSearchEntered(window_);
  EXPECT_EQ(Searches(), 7);
  EXPECT_EQ(window_.rows, std::vector<Text>{G("稻香")});
}

TEST_F(ListTest, FirstResultOnlyIsShownAtOnceAndRemembered) {
  const std::string settings = folder_.File(kSettingsFileName);
  commands_.SetListFirst(false, settings);
  SearchList("天\n吻别\n");
  ASSERT_EQ(window_.rows.size(), 3u);

  window_.listChoice = ListMenuChoice::FirstOnly;
  commands_.OpenListMenu(window_);
  EXPECT_FALSE(window_.listMenus.back().firstOnly);
  EXPECT_TRUE(commands_.ListFirst());
  EXPECT_EQ(window_.rows, (std::vector<Text>{Row("天", "晴天"), Row("吻别", "吻别")}));
  EXPECT_EQ(Searches(), 2);  // shown again from what was found
  EXPECT_EQ(ReadSettingsFile(settings).settings.listFirst, std::optional<bool>(true));

  commands_.OpenListMenu(window_);
  EXPECT_TRUE(window_.listMenus.back().firstOnly);
  EXPECT_EQ(window_.rows.size(), 3u);
  EXPECT_EQ(ReadSettingsFile(settings).settings.listFirst, std::optional<bool>(false));

  // Another run holds the settings' lock: the window does not wait for it,
  // shows the change now and says it was not remembered.
  const FileLock other(settings + ".lock", 0);
  ASSERT_TRUE(other.held());
  commands_.OpenListMenu(window_);
  EXPECT_TRUE(commands_.ListFirst());
  EXPECT_EQ(window_.rows.size(), 2u);
  const Text notSaved = status::SettingNotSaved(Text());
  EXPECT_EQ(window_.LastStatus().view().substr(0, notSaved.view().size()), notSaved.view());
  EXPECT_EQ(ReadSettingsFile(settings).settings.listFirst, std::optional<bool>(false));
}

TEST_F(ListTest, OpenedSongsAreMarkedCopiedWithoutTheMarkAndKeptForTheNextRun) {
  const std::string path = folder_.File(kOpenedFileName);
  commands_.KeepOpened(OpenedSongs::ForRun(true, path));
  SearchList("天\n吻别\n");
  window_.selection = {1};
  commands_.FollowDownloadRoute(window_, RouteKind::NetDisk, RouteAction::Open);
  ASSERT_EQ(window_.opened.size(), 1u);
  EXPECT_EQ(window_.rows[1], Opened(Row("天", "海阔天空")));
  EXPECT_EQ(window_.rows[0], Row("天", "晴天"));
  EXPECT_EQ(commands_.SelectedTitlesText(window_), G("海阔天空\n"));

  // Copying addresses counts as opened too.
  window_.selection = {2};
  window_.choice = MenuChoice::CopyLine2;
  commands_.OpenDownloadMenu(window_, MenuPlace::Pointer);
  EXPECT_EQ(window_.rows[2], Opened(Row("吻别", "吻别")));

  window_.listChoice = ListMenuChoice::SelectNotOpened;
  commands_.OpenListMenu(window_);
  EXPECT_EQ(window_.selection, std::vector<int>{0});
  EXPECT_EQ(window_.LastStatus(), status::SelectedNotOpened(1));
  EXPECT_TRUE(window_.listMenus.back().canSelectNotOpened);
  // With every row opened there is nothing to select.
  window_.choice = MenuChoice::CopyNetDisk;
  commands_.OpenDownloadMenu(window_, MenuPlace::Pointer);
  window_.listChoice = ListMenuChoice::None;
  commands_.OpenListMenu(window_);
  EXPECT_FALSE(window_.listMenus.back().canSelectNotOpened);

  // The next run reads the file: a plain search marks the song too.
  Commands next;
  next.SetCatalogue(CatalogueAt(Text(server_.baseUrl())));
  next.KeepOpened(OpenedSongs::ForRun(true, path));
  FakeWindow other;
  other.searchText = G("海阔");
  next.OnSearchClicked(other);
  EXPECT_EQ(other.rows, std::vector<Text>{Opened(G("海阔天空"))});

  // History off drops the file.
  OpenedSongs::ForRun(false, path);
  EXPECT_FALSE(PathExists(path));
}

// First-only shows the rows again from what was found: the marks stay with
// their songs, and copying and the routes read the rows now shown.
TEST_F(ListTest, FirstOnlyKeepsTheOpenedMarksAndThePlainTitles) {
  commands_.KeepOpened(OpenedSongs::ForRun(true, folder_.File(kOpenedFileName)));
  SearchList("天\n吻别\n");
  window_.selection = {2};
  commands_.FollowDownloadRoute(window_, RouteKind::NetDisk, RouteAction::Open);
  ASSERT_EQ(window_.rows[2], Opened(Row("吻别", "吻别")));

  window_.listChoice = ListMenuChoice::FirstOnly;
  commands_.OpenListMenu(window_);
  EXPECT_EQ(window_.rows, (std::vector<Text>{Row("天", "晴天"), Opened(Row("吻别", "吻别"))}));
  EXPECT_EQ(commands_.Rows().Id(1), Text("1018"));
  window_.SelectAllRows();
  EXPECT_EQ(commands_.SelectedTitlesText(window_), G("晴天\n吻别\n"));

  commands_.OpenListMenu(window_);
  EXPECT_EQ(window_.rows, (std::vector<Text>{Row("天", "晴天"), Row("天", "海阔天空"),
                                             Opened(Row("吻别", "吻别"))}));
  EXPECT_EQ(Searches(), 2);  // nothing asked again
}

// Another run holds the opened file's lock: the window does not wait, the
// row is marked for this run, the status line says the mark was not saved,
// and the next route saves it with its own.
TEST_F(ListTest, AnOpenedMarkNotSavedIsSaidAndSavedNextTime) {
  const std::string path = folder_.File(kOpenedFileName);
  commands_.KeepOpened(OpenedSongs::ForRun(true, path));
  SearchList("天\n吻别\n");
  window_.choice = MenuChoice::CopyNetDisk;
  {
    const FileLock other(path + ".lock", 0);
    ASSERT_TRUE(other.held());
    window_.selection = {0};
    commands_.OpenDownloadMenu(window_, MenuPlace::Pointer);
    EXPECT_EQ(window_.rows[0], Opened(Row("天", "晴天")));
    const Text tail = status::OpenedNotSaved(Text());
    EXPECT_NE(window_.LastStatus().view().find(tail.view()), std::string_view::npos);
    EXPECT_FALSE(OpenedSongs::ForRun(true, path).Contains("1009"));
  }
  window_.selection = {2};
  commands_.OpenDownloadMenu(window_, MenuPlace::Pointer);
  EXPECT_EQ(window_.LastStatus(), status::CopiedAddresses(1));
  const OpenedSongs saved = OpenedSongs::ForRun(true, path);
  EXPECT_TRUE(saved.Contains("1009"));
  EXPECT_TRUE(saved.Contains("1018"));
}

TEST_F(ListTest, NotFoundTitlesAreCopiedAndFailedOnesSearchedAgain) {
  SearchList("晴天\nno such song\n吻别\nnothing either\n");
  window_.listChoice = ListMenuChoice::CopyNotFound;
  commands_.OpenListMenu(window_);
  EXPECT_TRUE(window_.listMenus.back().canCopyNotFound);
  EXPECT_FALSE(window_.listMenus.back().canRetryFailed);
  EXPECT_EQ(window_.clipboard, std::optional<Text>(G("no such song\nnothing either\n")));

  // Every title fails with the catalogue gone; once back, only they are asked.
  const Text base(server_.baseUrl());
  server_.Stop();
  commands_.OnSearchClicked(window_);
  EXPECT_TRUE(window_.rows.empty());
  EXPECT_EQ(window_.LastStatus(), status::ListSum(4, 0, 0, 4, 0));
  ASSERT_TRUE(server_.Start(test::TestsDir() + "/catalogue/sample_catalogue.py"));
  commands_.SetCatalogue(CatalogueAt(Text(server_.baseUrl())));
  window_.listChoice = ListMenuChoice::RetryFailed;
  commands_.OpenListMenu(window_);
  EXPECT_TRUE(window_.listMenus.back().canRetryFailed);
  EXPECT_EQ(Searches(), 4);
  EXPECT_EQ(window_.rows, (std::vector<Text>{Row("晴天", "晴天"), Row("吻别", "吻别")}));
  EXPECT_EQ(window_.LastStatus(), status::ListSum(4, 2, 2, 0, 0));
}

TEST(ListCancel, EscKeepsTheRowsAlreadyFoundAndTheRestCanBeSearchedAgain) {
  test::ServerProcess busy;
  // The third search to arrive hangs; the first two answer at once.
  ASSERT_TRUE(test::StartBusyCatalogue(busy, "search=ok,ok,wait:4000"));
  Commands commands;
  commands.SetCatalogue(CatalogueAt(Text(busy.baseUrl())));
  FakeWindow window;
  // Esc once the window has counted two answers in; until then this looks
  // again at each return of the wait.
  std::function<void()> escOnceTwoAnswered = [&] {
    if (window.LastStatus() == status::ListSearching(2, 3)) {
      commands.OnEscapePressed(window);
    } else {
      window.whileRunning.push_back(escOnceTwoAnswered);
    }
  };
  window.whileRunning.push_back(escOnceTwoAnswered);
  ASSERT_TRUE(commands.OnSearchBoxPaste(window, "晴天\n稻香\n吻别\n"));
  commands.OnSearchClicked(window);
  EXPECT_EQ(window.rows.size(), 2u);
  EXPECT_EQ(window.LastStatus(), status::ListSum(3, 2, 0, 0, 1));
  EXPECT_FALSE(commands.CommandRunning());

  commands.RetryFailedTitles(window);
  EXPECT_EQ(window.rows, (std::vector<Text>{Row("晴天", "晴天"), Row("稻香", "稻香"),
                                            Row("吻别", "吻别")}));
}

// While a command runs, a pasted list is refused like a drop or Ctrl+O: the
// box keeps the title it holds, so Enter during the search searches that
// title again and never the placeholder 〔歌单：N 首歌名〕, which no search
// or recent-search list may ever see.
TEST(ListGate, APasteDuringARunningSearchIsRefusedAndEnterSearchesTheBoxsTitle) {
  test::ServerProcess busy;
  // The first search hangs until it is cancelled; the second answers at once.
  ASSERT_TRUE(test::StartBusyCatalogue(busy, "search=wait:4000,ok"));
  Commands commands(CatalogueAt(Text(busy.baseUrl())), RecentSearches());
  FakeWindow window;
  window.searchText = G("晴天");
  bool refused = false;
  window.whileRunning.push_back([&] {
    refused = commands.OnSearchBoxPaste(window, "稻香\n吻别\n七里香\n");
    commands.OnSearchEntered(window);
  });
  commands.OnSearchClicked(window);
  EXPECT_TRUE(refused);
  EXPECT_EQ(window.searchText, G("晴天"));
  EXPECT_EQ(window.LastStatus(), status::Found(1));
  EXPECT_EQ(window.rows, std::vector<Text>{G("晴天")});
  EXPECT_EQ(commands.Recent().Matching(Text()), std::vector<Text>{G("晴天")});
  EXPECT_FALSE(commands.CommandRunning());

  // Once the search has ended, the same paste is a list again.
  EXPECT_TRUE(commands.OnSearchBoxPaste(window, "稻香\n吻别\n七里香\n"));
  EXPECT_EQ(window.searchText, ui::Fill(ui::kListInBox, Text("3")));
}

// One gate for every door: while a search or a list runs, a pasted list and
// a dropped list file are refused alike (the box keeps what it holds), and
// Enter searches the box's title again during a search but starts nothing
// during a list. The placeholder 〔歌单：N 首歌名〕 never reaches the
// catalogue as a title nor the recent searches.
TEST(ListGate, APasteADropAndEnterDuringASearchAndDuringAList) {
  test::TempFolder folder;
  const std::string dropped = folder.File("dropped.txt");
  ASSERT_TRUE(ReplaceFileContents(dropped, "稻香\n吻别\n"));
  const Text threeTitles = ui::Fill(ui::kListInBox, Text("3"));
  struct Case {
    const char* name;
    bool list;  // a list runs; else a plain search for 晴天
    std::size_t rows;
    Text said;
    int searches;  // at most, the hung one logged once it gives up
    Text box;
    std::vector<Text> recent;
  } const cases[] = {
      {"during a search", false, 1, status::Found(1), 2, G("晴天"), {G("晴天")}},
      {"during a list", true, 2, status::ListSum(3, 2, 0, 0, 1), 3, threeTitles, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ServerProcess busy;
    // The first search hangs until it is cancelled; the others answer at once.
    ASSERT_TRUE(test::StartBusyCatalogue(busy, "search=wait:4000,ok,ok,ok"));
    Commands commands(CatalogueAt(Text(busy.baseUrl())), RecentSearches());
    FakeWindow window;
    window.searchText = G("晴天");
    bool pasteRefused = false;
    std::size_t statusesBefore = 0;
    window.whileRunning.push_back([&] {
      const Text box = window.searchText;
      statusesBefore = window.statuses.size();
      pasteRefused = commands.OnSearchBoxPaste(window, "七里香\n稻香\n");
      commands.OnFileDropped(window, dropped);
      EXPECT_EQ(window.searchText, box);
      EXPECT_EQ(window.statuses.size(), statusesBefore);  // refused without a word
      commands.OnSearchEntered(window);
    });
    // During the list, Enter changed nothing: Esc once the two other titles are in.
    std::function<void()> escOnceTwoAnswered = [&] {
      if (window.LastStatus() == status::ListSearching(2, 3)) {
        commands.OnEscapePressed(window);
      } else {
        window.whileRunning.push_back(escOnceTwoAnswered);
      }
    };
    if (c.list) {
      window.whileRunning.push_back(escOnceTwoAnswered);
      ASSERT_TRUE(commands.OnSearchBoxPaste(window, "晴天\n稻香\n吻别\n"));
    }
    commands.OnSearchClicked(window);
    EXPECT_TRUE(pasteRefused);
    EXPECT_EQ(window.rows.size(), c.rows);
    EXPECT_EQ(window.LastStatus(), c.said);
    EXPECT_LE(static_cast<int>(test::BusyLogOf(test::BusyLog(busy), "search").size()), c.searches);
    EXPECT_EQ(window.searchText, c.box);
    EXPECT_EQ(commands.Recent().Matching(Text()), c.recent);
    EXPECT_FALSE(commands.CommandRunning());
  }
}

// A catalogue that is down (503 to everything, no Retry-After): the list
// stops after a run of failures instead of asking every title with its
// retries, names the reason, and leaves the rest unsearched for 重试失败的歌名.
TEST(ListDown, ACatalogueThatIsDownStopsTheList) {
  test::ServerProcess busy;
  std::string script = "search=";
  for (int i = 0; i < 200; ++i) script += "503,";
  ASSERT_TRUE(test::StartBusyCatalogue(busy, script));
  Commands commands;
  commands.SetCatalogue(CatalogueAt(Text(busy.baseUrl())));
  FakeWindow window;
  std::string list;
  for (int i = 0; i < 50; ++i) list += "title " + std::to_string(i) + "\n";
  ASSERT_TRUE(commands.OnSearchBoxPaste(window, list));
  commands.OnSearchClicked(window);

  // Each title asked goes out 1 + kMostRetries times; fewer than the 50
  // titles were asked, and the titles in flight when the run was seen may
  // have failed too.
  const std::size_t requests = test::BusyLogOf(test::BusyLog(busy), "search").size();
  EXPECT_LE(requests, static_cast<std::size_t>((kFailuresWhenDown + kMostDetailsInFlight) *
                                               (kMostRetries + 1)));
  const RequestStatus busy503{RequestOutcome::Busy, 503, 0, -1};
  bool said = false;
  for (int failed = kFailuresWhenDown; failed <= kFailuresWhenDown + kMostDetailsInFlight; ++failed) {
    said = said || window.LastStatus() == status::ListSumDown(busy503, 50, 0, 0, failed, 50 - failed);
  }
  EXPECT_TRUE(said) << window.LastStatus().str();
  EXPECT_TRUE(window.rows.empty());
  EXPECT_FALSE(commands.CommandRunning());
}

TEST_F(ListTest, DroppedFilesAreReadAsListsOrRefused) {
  const std::string list = folder_.File("party.txt");
  // GBK, as older Notepad saves it.
  ASSERT_TRUE(ReplaceFileContents(list, G("晴天\r\n吻别\r\n").str()));
  commands_.OnFileDropped(window_, list);
  EXPECT_EQ(Searches(), 2);
  EXPECT_EQ(window_.rows.size(), 2u);

  const std::string big = folder_.File("big.txt");
  ASSERT_TRUE(ReplaceFileContents(big, std::string(1024 * 1024 + 1, 'a')));
  struct Case {
    std::string path;
    Text said;
  } const cases[] = {
      {big, status::ListTooLarge(1)},
      {folder_.path(), status::ListUnreadable(Text(folder_.path()))},
      {folder_.File("missing.txt"), status::ListUnreadable(Text(folder_.File("missing.txt")))},
  };
  for (const Case& c : cases) {
    commands_.OnFileDropped(window_, c.path);
    EXPECT_EQ(window_.LastStatus(), c.said) << c.path;
  }
  EXPECT_EQ(Searches(), 2);
  EXPECT_EQ(window_.rows.size(), 2u);  // the rows listed stay

  // Ctrl+O: a cancelled dialog does nothing.
  window_.listFileToOpen = "";
  OnWindowKey(commands_, window_, WindowKey::OpenList);
  EXPECT_EQ(Searches(), 2);
}

TEST_F(ListTest, ExportWritesTheSelectionOrEveryRowAndNamesAFailure) {
  SearchList("天\n吻别\n");
  window_.selection = {2};
  window_.choice = MenuChoice::CopyNetDisk;
  commands_.OpenDownloadMenu(window_, MenuPlace::Pointer);

  window_.selection = {};
  std::filesystem::create_directories(folder_.path());  // an export makes no folder
  window_.exportFile = folder_.File("party.csv");
  OnWindowKey(commands_, window_, WindowKey::Export);
  EXPECT_EQ(window_.LastStatus(), status::Exported(3, Text(window_.exportFile)));
  const std::optional<std::string> csv = ReadSmallFile(window_.exportFile, 1 << 20);
  ASSERT_TRUE(csv);
  EXPECT_EQ(*csv,
            "\xEF\xBB\xBFquery,id,title,netdisk,line2\r\n"
            "天,1009,晴天,,\r\n"
            "天,1016,海阔天空,,\r\n"
            "吻别,1018,吻别,https://pan.sample.lan/s/1018,http://dl2.sample.lan/mv/1018.mpg\r\n");

  window_.selection = {1};
  window_.exportFile = folder_.File("one.txt");
  commands_.ExportList(window_);
  EXPECT_EQ(ReadSmallFile(window_.exportFile, 1 << 20), std::optional<std::string>("\xEF\xBB\xBF海阔天空\r\n"));

  window_.exportFile = folder_.File("missing/folder/../x.csv");
  ASSERT_TRUE(ReplaceFileContents(folder_.File("missing"), "a file, not a folder"));
  commands_.ExportList(window_);
  EXPECT_EQ(window_.LastStatus().view().substr(0, status::ExportFailed(Text()).view().size()),
            status::ExportFailed(Text()).view());
}

}  // namespace
}  // namespace ktv
