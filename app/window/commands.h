// The window's behaviour: start-up check, search, download routes, the song
// list, and what a request in flight does to the window (busy state, status
// line, cancel).
// Plain code over MainWindow and the window-free catalogue calls, shared by
// every front-end; all of it runs on the window's thread.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/catalogue/catalogue.h"
#include "app/catalogue/catalogue_client.h"
#include "app/user_files/opened_songs.h"
#include "app/user_files/recent_searches.h"
#include "app/window/list_rows.h"
#include "app/window/main_window.h"
#include "app/window/request_runner.h"
#include "app/window/song_list_session.h"
#include "app/window/spare_threads.h"
#include "text/text.h"

namespace ktv {

Text PromoSiteUrl();                  // KTVFINDER_PROMO_URL

constexpr int kPromoStartTime = 1596607200;

// What a route does with the addresses it resolves.
enum class RouteAction { Open, Copy };

// The commands of one window: the one object the front-ends talk to. Each
// entry point passes the runner's gate, then does its work over the parts
// that keep what lasts between calls: the request runner (what runs now),
// the song-list session (the list held and searched) and the row table (what
// the list shows). Its owner (the front-end, a test) holds it as long as the
// window lives.
class Commands {
 public:
  explicit Commands(const Catalogue& catalogue = CatalogueAt(BuiltInCatalogueBase()),
                    RecentSearches recent = RecentSearches::Off());
  ~Commands();
  Commands(const Commands&) = delete;
  Commands& operator=(const Commands&) = delete;

  const Catalogue& catalogue() const;
  void SetCatalogue(const Catalogue& catalogue);
  // The run's recent searches: a search from the window adds its title.
  RecentSearches& Recent() { return recent_; }
  // The rows behind the list: row r of the list is row r of these. Tools and
  // tests may put rows in place here without a search.
  const ListRows& Rows() const { return rows_; }
  ListRows& Rows() { return rows_; }

  // The run's opened songs: a route that opens a row's page or copies its
  // address remembers the row's song, and the list marks such rows.
  void KeepOpened(OpenedSongs opened);
  // Whether a song list keeps only each title's first row, and the settings
  // file that remembers a change of it (empty: not remembered).
  void SetListFirst(bool on, std::string settingsPath = {});
  bool ListFirst() const { return session_.FirstOnly(); }
  // Whether a title that found nothing is tried again in forgiving forms,
  // and the settings file that remembers a change of it.
  void SetForgiving(bool on, std::string settingsPath = {});
  bool Forgiving() const { return forgiving_; }

  void OnMainWindowCreated(MainWindow& window);
  void OnPromoLabelClicked(MainWindow& window);
  void OpenPromoLink(MainWindow& window);

  // Empties the list and the rows behind it, as a search does before it
  // asks: the last page's memory goes back while the request runs, not in
  // the moment the new rows are shown.
  void ClearResults(MainWindow& window);

  // The search button: starts a search, or cancels the request that runs.
  void OnSearchClicked(MainWindow& window);
  // Enter in the edit box: starts a search; while a search runs, cancels it
  // and searches for the box's text instead.
  void OnSearchEntered(MainWindow& window);
  // Searches the box: the song list it holds, or its text as one title.
  void SearchCatalogue(MainWindow& window);

  // A right-click (or a double-click) in the list, `row` the row under the
  // pointer, -1 for the empty space below the rows: there the selection is
  // cleared and no menu shows; on a row the download menu pops up at the
  // pointer for the selected rows.
  void OnResultsRightClicked(MainWindow& window, int row);
  void OnResultsDoubleClicked(MainWindow& window, int row);
  // The download menu for the selected rows, at `place`; a route picked from
  // it runs before this returns. Nothing shows while a command runs, and a
  // disabled menu item is all there is with no row selected.
  void OpenDownloadMenu(MainWindow& window, MenuPlace place);
  // A route over every selected row. One row opened goes as it always has;
  // several (or a copy) are resolved a few at a time and summed up. Opening
  // more than ten asks first, before any request goes out.
  void FollowDownloadRoute(MainWindow& window, RouteKind route, RouteAction action);

  // Text pasted into the search box, UTF-8 as the clipboard holds it. True
  // when it was a song list: the box then says how many titles it holds and
  // a search searches them all; false leaves the paste to the box. While a
  // command runs a list is refused (true, nothing changes), as a drop and
  // Ctrl+O are.
  bool OnSearchBoxPaste(MainWindow& window, std::string_view utf8);
  // Ctrl+O or 打开歌单…: asks for a list file, then searches it.
  void OpenListFile(MainWindow& window);
  // A file dropped on the window (a UTF-8 path): read as a song list and searched.
  void OnFileDropped(MainWindow& window, const std::string& path);
  // The "歌单" button: pops the song-list menu up and runs what is chosen.
  void OpenListMenu(MainWindow& window);
  void ToggleListFirst(MainWindow& window);
  void ToggleForgiving(MainWindow& window);
  // The titles of the last list that found no row, one a line, to the clipboard.
  void CopyNotFoundTitles(MainWindow& window);
  // Searches again the titles of the last list whose search failed (or was
  // never asked); their rows join the list in the list's order.
  void RetryFailedTitles(MainWindow& window);
  void SelectNotOpenedRows(MainWindow& window);
  // Ctrl+S or 导出列表…: the selected rows, or every row when none is, to a
  // file the user names.
  void ExportList(MainWindow& window);
  // The selected rows' titles as Ctrl+C copies them, one a line, each line
  // ended by "\n": without the opened mark or the list's title before them.
  Text SelectedTitlesText(MainWindow& window) const;

  // Esc: cancels the request that runs (or the wait for one); false when none ran.
  bool OnEscapePressed(MainWindow& window);
  // The window was asked to close: a request that runs is abandoned. True
  // when the window may close now; false when a command is still unwinding:
  // the window then hides, and closes when CloseDue() says so.
  bool OnCloseRequested(MainWindow& window);
  // True once, after every event handed on, when a close that had to wait
  // for a command to unwind may happen now.
  bool CloseDue() { return runner_.CloseDue(); }
  bool CommandRunning() const { return runner_.CommandRunning(); }
  // Requests abandoned by a closed window may still be running on their own
  // threads; the program must then end without running its exit handlers.
  bool RequestsStillRunning() const { return runner_.RequestsStillRunning(); }
  // Requests alive now, abandoned ones included.
  int RequestsAlive() const { return runner_.RequestsAlive(); }
  // The threads the requests run on, for the front-end's waits aside too.
  SpareThreads& Threads() { return runner_.Threads(); }

 private:
  bool Admitted(MainWindow& window) {
    return runner_.Admit(window, RequestRunner::Event::Command) == RequestRunner::Verdict::Run;
  }
  bool SearchTitle(MainWindow& window);
  void FollowOneRoute(MainWindow& window, RouteKind route, int row);
  void FollowManyRoutes(MainWindow& window, RouteKind route, RouteAction action,
                        const std::vector<int>& rows);
  bool TakeSongList(MainWindow& window, std::string_view bytes);
  void SearchList(MainWindow& window, const std::vector<std::size_t>& which);
  void ShowRows(MainWindow& window);
  void ShowList(MainWindow& window);
  void RememberSwitch(MainWindow& window, std::string_view key, bool on);
  // Empty, or the status line's tail naming why the songs were not saved.
  Text RememberOpened(MainWindow& window, const std::vector<int>& rows);
  void KeepFetched(const Text& id, const DetailAnswer& answer);
  const DetailAnswer* Fetched(const Text& id) const;

  Catalogue catalogue_;
  RecentSearches recent_;
  OpenedSongs opened_;
  bool forgiving_ = true;
  std::string settingsPath_;
  Text searched_;  // the title of the last plain search
  // Addresses fetched this run, sorted by song id, for the export. A sorted
  // vector, not a map: they arrive one request at a time, and the tree's
  // code would cost the Windows exe some 3 KB.
  std::vector<std::pair<std::string, DetailAnswer>> fetched_;
  RequestRunner runner_;
  SongListSession session_;
  ListRows rows_;
};

}  // namespace ktv
