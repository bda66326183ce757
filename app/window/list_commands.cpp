// The window's song-list commands: a list pasted, opened or dropped, its
// titles searched a few at a time, the rows grouped by title and marked when
// opened before, and what the "歌单" menu does with them (first result only,
// copy the titles not found, search the failed ones again, select the rows
// not opened, export).
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/catalogue/catalogue_down.h"
#include "app/catalogue/list_search.h"
#include "app/catalogue/song_list.h"
#include "app/user_files/list_export.h"
#include "app/user_files/settings_file.h"
#include "app/user_files/user_files.h"
#include "app/window/commands.h"
#include "app/words/status_texts.h"
#include "app/words/ui_texts.h"
#include "text/charset.h"
#include "text/text_ops.h"

namespace ktv {
namespace {

// Where id is, or would go, in the addresses fetched (sorted by id).
template <typename Kept>
auto FirstNotBefore(Kept& kept, std::string_view id) {
  return std::lower_bound(kept.begin(), kept.end(), id,
                          [](const auto& one, std::string_view key) { return one.first < key; });
}

Text FromUtf8(std::string_view utf8) { return Utf8ToAnsi(Utf8(utf8)); }

}  // namespace

void Commands::KeepOpened(OpenedSongs opened) { opened_ = std::move(opened); }

void Commands::SetListFirst(bool on, std::string settingsPath) {
  session_.SetFirstOnly(on);
  settingsPath_ = std::move(settingsPath);
}

void Commands::SetForgiving(bool on, std::string settingsPath) {
  forgiving_ = on;
  settingsPath_ = std::move(settingsPath);
}

// Reads a song list (an export of the tool's by its titles); on success the
// box holds it (a search searches it), on failure the status line says why.
// Nothing is asked of the catalogue here.
bool Commands::TakeSongList(MainWindow& window, std::string_view bytes) {
  SongList list = ReadListFile(bytes);
  switch (list.problem) {
    case SongListProblem::None:
      break;
    case SongListProblem::TooLarge:
      window.SetStatusText(status::ListTooLarge(static_cast<int>(kMostSongListBytes >> 20)));
      return false;
    case SongListProblem::NotText:
      window.SetStatusText(status::ListNotText());
      return false;
    case SongListProblem::TooManyTitles:
      window.SetStatusText(status::ListTooMany(static_cast<int>(kMostSongListTitles)));
      return false;
    case SongListProblem::NoTitles:
      window.SetStatusText(status::ListNoTitles());
      return false;
  }
  Text said;
  if (!list.tooLong.empty()) said += status::ListSkippedLong(static_cast<int>(list.tooLong.size()));
  if (!list.unreadable.empty()) {
    said += status::ListSkippedUnreadable(static_cast<int>(list.unreadable.size()));
  }
  window.SetSearchText(session_.Hold(std::move(list)));
  said = status::ListReady(static_cast<int>(session_.HeldCount())) + said;
  window.SetStatusText(said);
  return true;
}

bool Commands::OnSearchBoxPaste(MainWindow& window, std::string_view utf8) {
  if (!IsSeveralLines(utf8)) return false;
  // Refused while a command runs, as a drop and Ctrl+O are: the box would
  // say 〔歌单：…〕 while Enter meant to search it again as one title. A
  // list that cannot be used is not pasted as one long title either.
  if (Admitted(window)) TakeSongList(window, utf8);
  return true;
}

void Commands::OpenListFile(MainWindow& window) {
  if (!Admitted(window)) return;
  const std::string path = window.AskListFileToOpen();
  if (!path.empty()) OnFileDropped(window, path);
}

void Commands::OnFileDropped(MainWindow& window, const std::string& path) {
  if (!Admitted(window)) return;
  bool tooLarge = false;
  // Only a regular file is read: a folder or a FIFO is refused, never waited on.
  const std::optional<std::string> bytes = ReadSmallFile(path, kMostSongListBytes, &tooLarge);
  if (!bytes) {
    window.SetStatusText(tooLarge ? status::ListTooLarge(static_cast<int>(kMostSongListBytes >> 20))
                                  : status::ListUnreadable(FromUtf8(path)));
    return;
  }
  // Searched at once: a file is chosen on purpose, a paste may still be edited.
  if (TakeSongList(window, *bytes)) SearchCatalogue(window);
}

// Searches the list's titles `which`, four at a time, and lists every
// title's rows in the list's order, the rows already found kept whatever
// ends the search (Esc, 取消, a failure); closing the window drops them.
void Commands::SearchList(MainWindow& window, const std::vector<std::size_t>& which) {
  const RequestRunner::Scope scope(runner_, window);
  const int total = static_cast<int>(which.size());
  ClearResults(window);
  std::vector<Utf8> titles = session_.Reset(which);
  using End = RequestRunner::End;
  const End room = runner_.Begin(window, status::ListSearching(0, total));
  if (room == End::Closing) return;
  if (room == End::Cancelled) {
    ShowList(window);
    return;
  }
  const auto batch = StartSearchBatch(catalogue_, std::move(titles),
                                      runner_.BatchRoom(kMostSearchesInFlight), runner_.Alive(),
                                      forgiving_);
  const auto down = StopWhenDown(*batch);
  const End end = runner_.AwaitBatch(window, batch, [total](int ended) {
    return status::ListSearching(ended, total);
  });
  if (end == End::Closing) return;
  session_.Record(which, batch->TakeAnswers(), batch->Answered(), down->Down());
  ShowList(window);
}

// The list's rows from what its titles found, and the status line's sum.
void Commands::ShowList(MainWindow& window) {
  session_.FillRows(rows_);
  ShowRows(window);
  window.SetStatusText(session_.Sum());
}

Text Commands::SelectedTitlesText(MainWindow& window) const {
  return rows_.TitlesText(window.SelectedRows());
}

// Remembers the songs of `rows` as opened, and marks the rows.
Text Commands::RememberOpened(MainWindow& window, const std::vector<int>& rows) {
  std::vector<std::pair<Text, Text>> songs;
  for (const int row : rows) {
    if (!rows_.Id(row).empty()) songs.emplace_back(rows_.Id(row), rows_.Plain(row));
  }
  std::string problem;
  const bool saved = opened_.Add(songs, &problem);
  for (const int row : rows_.MarkOpened(opened_)) window.SetRowTitle(row, rows_.Shown(row));
  return saved ? Text() : status::OpenedNotSaved(FromUtf8(problem));
}

void Commands::KeepFetched(const Text& id, const DetailAnswer& answer) {
  if (id.empty()) return;
  const auto at = FirstNotBefore(fetched_, id.view());
  if (at != fetched_.end() && at->first == id.view()) {
    at->second = answer;
  } else {
    fetched_.emplace(at, id.str(), answer);
  }
}

const DetailAnswer* Commands::Fetched(const Text& id) const {
  const auto at = FirstNotBefore(fetched_, id.view());
  return at != fetched_.end() && at->first == id.view() ? &at->second : nullptr;
}

void Commands::OpenListMenu(MainWindow& window) {
  if (!Admitted(window)) return;
  ListMenuState state;
  state.firstOnly = session_.FirstOnly();
  state.forgiving = forgiving_;
  state.canCopyNotFound = !session_.TitlesIn({SongListSession::State::NotFound}).empty();
  state.canRetryFailed = !session_.ToRetry().empty();
  state.canSelectNotOpened = !rows_.NotOpened().empty();
  state.canExport = rows_.Count() > 0;
  switch (window.PopupListMenu(state)) {
    case ListMenuChoice::OpenList:
      OpenListFile(window);
      break;
    case ListMenuChoice::FirstOnly:
      ToggleListFirst(window);
      break;
    case ListMenuChoice::Forgiving:
      ToggleForgiving(window);
      break;
    case ListMenuChoice::CopyNotFound:
      CopyNotFoundTitles(window);
      break;
    case ListMenuChoice::RetryFailed:
      RetryFailedTitles(window);
      break;
    case ListMenuChoice::SelectNotOpened:
      SelectNotOpenedRows(window);
      break;
    case ListMenuChoice::Export:
      ExportList(window);
      break;
    case ListMenuChoice::None:
      break;
  }
}

// A check item's new state, remembered for the next run; a file that cannot
// take it changes nothing now, and the status line says why.
void Commands::RememberSwitch(MainWindow& window, std::string_view key, bool on) {
  if (settingsPath_.empty()) return;
  std::string reason;
  if (!SaveSetting(settingsPath_, key, on ? "on" : "off", &reason,
                   /*lockWaitMs=*/0)) {  // the window's thread never waits
    window.SetStatusText(status::SettingNotSaved(FromUtf8(reason)));
  }
}

// The rows are made again from what the list found: nothing is asked again.
void Commands::ToggleListFirst(MainWindow& window) {
  if (!Admitted(window)) return;
  session_.SetFirstOnly(!session_.FirstOnly());
  if (!session_.Empty()) ShowList(window);
  RememberSwitch(window, kListFirstKey, session_.FirstOnly());
}

// Takes effect from the next search; the rows shown stay as they were found.
void Commands::ToggleForgiving(MainWindow& window) {
  if (!Admitted(window)) return;
  forgiving_ = !forgiving_;
  RememberSwitch(window, kForgivingKey, forgiving_);
}

void Commands::CopyNotFoundTitles(MainWindow& window) {
  if (!Admitted(window)) return;
  const Text lines = session_.NotFoundText();
  if (!lines.empty()) window.CopyToClipboard(lines);
  window.SetStatusText(status::CopiedNotFound(
      static_cast<int>(session_.TitlesIn({SongListSession::State::NotFound}).size())));
}

void Commands::RetryFailedTitles(MainWindow& window) {
  if (!Admitted(window)) return;
  const std::vector<std::size_t> again = session_.ToRetry();
  if (!again.empty()) SearchList(window, again);
}

void Commands::SelectNotOpenedRows(MainWindow& window) {
  if (!Admitted(window)) return;
  const std::vector<int> rows = rows_.NotOpened();
  window.SelectRows(rows);
  window.SetStatusText(status::SelectedNotOpened(static_cast<int>(rows.size())));
}

void Commands::ExportList(MainWindow& window) {
  if (!Admitted(window)) return;
  std::vector<int> rows = window.SelectedRows();
  if (rows.empty()) {
    for (int row = 0; row < rows_.Count(); ++row) rows.push_back(row);
  }
  if (rows.empty()) return;
  const std::string path = window.AskExportFile();
  if (path.empty()) return;
  std::vector<ExportRow> out;
  out.reserve(rows.size());
  for (const int row : rows) {
    ExportRow line;
    const int title = rows_.At(row).title;
    line.query = title == ListRows::kNoTitle ? searched_
                                              : session_.Title(static_cast<std::size_t>(title)).title;
    line.id = rows_.Id(row);
    line.title = rows_.Plain(row);
    if (const DetailAnswer* fetched = Fetched(line.id)) {
      for (const RouteKind route : {RouteKind::NetDisk, RouteKind::Line2}) {
        if (OutcomeOf(*fetched, route) == RouteOutcome::Address) {
          (route == RouteKind::NetDisk ? line.netDisk : line.line2) = fetched->Link(route).url;
        }
      }
    }
    out.push_back(std::move(line));
  }
  std::string reason;
  if (ExportRows(path, out, &reason)) {
    window.SetStatusText(status::Exported(static_cast<int>(out.size()), FromUtf8(path)));
  } else {
    window.SetStatusText(status::ExportFailed(FromUtf8(reason)));
  }
}

}  // namespace ktv
