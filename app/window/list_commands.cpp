// The window's song-list commands: a list pasted, opened or dropped, its
// titles searched a few at a time, the rows grouped by title and marked when
// opened before, and what the "歌单" menu does with them (first result only,
// copy the titles not found, search the failed ones again, select the rows
// not opened, export).
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/catalogue/catalogue_down.h"
#include "app/catalogue/song_list.h"
#include "app/user_files/list_export.h"
#include "app/user_files/settings_file.h"
#include "app/user_files/user_files.h"
#include "app/window/request_runner.h"
#include "app/window/commands.h"
#include "app/window/song_list_session.h"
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

using State = Commands::ListTitle::State;  // NOLINT: read as the title's state

Text FromUtf8(std::string_view utf8) { return Utf8ToAnsi(Utf8(utf8)); }

bool StartsWith(const Text& text, const Text& start) {
  return text.view().substr(0, start.view().size()) == start.view();
}

// The titles in `list` whose state is one of `states`, by index.
std::vector<std::size_t> TitlesIn(const std::vector<Commands::ListTitle>& list,
                                  std::initializer_list<State> states) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (std::find(states.begin(), states.end(), list[i].state) != states.end()) {
      found.push_back(i);
    }
  }
  return found;
}

}  // namespace

void Commands::KeepOpened(OpenedSongs opened) { opened_ = std::move(opened); }

void Commands::SetListFirst(bool on, std::string settingsPath) {
  listFirst_ = on;
  settingsPath_ = std::move(settingsPath);
}

void Commands::SetForgiving(bool on, std::string settingsPath) {
  forgiving_ = on;
  settingsPath_ = std::move(settingsPath);
}

// Reads a song list; on success the box holds it (a search searches it), on
// failure the status line says why. Nothing is asked of the catalogue here.
bool Commands::TakeSongList(MainWindow& window, std::string_view bytes) {
  SongList list = ReadSongList(bytes);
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
  pastedList_ = std::move(list.titles);
  pastedTyped_ = std::move(list.typed);
  pastedListText_ = ui::Fill(ui::kListInBox, Text(std::to_string(pastedList_.size()).c_str()));
  window.SetSearchText(pastedListText_);
  Text said = status::ListReady(static_cast<int>(pastedList_.size()));
  if (!list.tooLong.empty()) said += status::ListSkippedLong(static_cast<int>(list.tooLong.size()));
  if (!list.unreadable.empty()) {
    said += status::ListSkippedUnreadable(static_cast<int>(list.unreadable.size()));
  }
  window.SetStatusText(said);
  return true;
}

bool Commands::OnSearchBoxPaste(MainWindow& window, std::string_view utf8) {
  if (!IsSeveralLines(utf8)) return false;
  // Refused while a command runs, as a drop and Ctrl+O are: the box would
  // say 〔歌单：…〕 while Enter meant to search it again as one title.
  if (activity_->command) return true;
  // A list that cannot be used is not pasted as one long title either.
  TakeSongList(window, utf8);
  return true;
}

void Commands::OpenListFile(MainWindow& window) {
  if (activity_->command) return;
  const std::string path = window.AskListFileToOpen();
  if (!path.empty()) OnFileDropped(window, path);
}

void Commands::OnFileDropped(MainWindow& window, const std::string& path) {
  if (activity_->command) return;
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

// Searches the titles list_[which...], four at a time, and lists every
// title's rows in the list's order, the rows already found kept whatever
// ends the search (Esc, 取消, a failure); closing the window drops them.
void Commands::SearchList(MainWindow& window, const std::vector<std::size_t>& which) {
  const Scope scope(*this, window);
  const int total = static_cast<int>(which.size());
  listDown_.reset();
  ClearResults(window);
  for (const std::size_t i : which) {
    ListTitle fresh{list_[i].title};
    fresh.typed = std::move(list_[i].typed);
    list_[i] = std::move(fresh);
  }
  window.SetStatusText(status::ListSearching(0, total));
  if (!WaitForRoom(window, 1, status::ListSearching(0, total))) {
    if (activity_->closing) return;
    ShowList(window);
    return;
  }
  std::vector<Utf8> titles;
  titles.reserve(which.size());
  for (const std::size_t i : which) {
    titles.push_back(list_[i].typed.empty() ? Utf8Of(list_[i].title) : list_[i].typed);
  }
  const int room = kMostRequestsAlive - alive_->load();
  const auto batch = StartSearchBatch(catalogue_, std::move(titles),
                                      std::min(kMostDetailsInFlight, room), alive_, forgiving_);
  activity_->cancel = [batch] { batch->Cancel(); };
  std::size_t ended = 0;
  int shown = 0;
  const auto down = StopWhenDown(*batch);
  while (ended < batch->Size() && !batch->Cancelled() && !activity_->closing) {
    const Text saying = status::ListSearching(static_cast<int>(ended), total);
    AwaitAside(window, saying, shown, [batch, ended](std::chrono::steady_clock::duration most) {
      return batch->WaitPast(ended, most) > ended || batch->Cancelled();
    });
    const std::size_t now = batch->Ended();
    if (now != ended && shown == 0 && !batch->Cancelled() && now < batch->Size()) {
      window.SetStatusText(status::ListSearching(static_cast<int>(now), total));
    }
    ended = now;
  }
  activity_->cancel = nullptr;
  if (activity_->closing) return;
  listDown_ = down->Down();

  // Answers that came in are kept, a cancel or not; the others stay unsearched.
  std::vector<SearchAnswer> answers = batch->TakeAnswers();
  const std::vector<bool> answered = batch->Answered();
  for (std::size_t k = 0; k < which.size(); ++k) {
    if (!answered[k]) continue;
    ListTitle& entry = list_[which[k]];
    if (!status::Usable(answers[k].status)) {
      entry.state = State::Failed;
      entry.why = answers[k].status;
    } else if (answers[k].results.RowCount() == 0) {
      entry.state = State::NotFound;
    } else {
      entry.state = State::Found;
      entry.results = std::move(answers[k].results);
      entry.searched = std::move(answers[k].searched);
    }
  }
  ShowList(window);
}

// The list's rows from what its titles found: grouped by title in the list's
// order, each title's rows in the catalogue's order (its first alone when
// listFirst_), each led by the title searched; the status line sums it up.
void Commands::ShowList(MainWindow& window) {
  TextArray pieces{Text()};  // no page head
  rowTitle_.clear();
  for (std::size_t i = 0; i < list_.size(); ++i) {
    const ListTitle& entry = list_[i];
    if (entry.state != State::Found) continue;
    const int rows = listFirst_ ? std::min(1, entry.results.RowCount()) : entry.results.RowCount();
    for (int r = 0; r < rows; ++r) {
      pieces.push_back(entry.results.Piece(r));
      rowTitle_.push_back(static_cast<int>(i));
    }
  }
  std::vector<int> titleOf = std::move(rowTitle_);
  results_ = SearchResults::FromPieces(pieces);
  rowTitle_ = std::move(titleOf);
  std::vector<Text> texts;
  texts.reserve(rowTitle_.size());
  for (int row = 0; row < static_cast<int>(rowTitle_.size()); ++row) {
    texts.push_back(RowPrefix(row) + results_.Titles()[static_cast<std::size_t>(row)]);
  }
  window.SetRows(std::move(texts));

  const auto count = [this](State state) {
    return static_cast<int>(TitlesIn(list_, {state}).size());
  };
  if (listDown_) {
    window.SetStatusText(status::ListSumDown(*listDown_, static_cast<int>(list_.size()),
                                             count(State::Found), count(State::NotFound),
                                             count(State::Failed), count(State::Unsearched)));
    return;
  }
  const auto rewritten = std::count_if(list_.begin(), list_.end(), [](const ListTitle& entry) {
    return entry.state == State::Found && !entry.searched.empty();
  });
  window.SetStatusText(status::ListSum(static_cast<int>(list_.size()), count(State::Found),
                                       count(State::NotFound), count(State::Failed),
                                       count(State::Unsearched), static_cast<int>(rewritten)));
}

// What the list shows before a row's title: the mark of an opened song, and
// in a song list the title searched.
Text Commands::RowPrefix(int row) const {
  Text prefix;
  if (opened_.Count() > 0 && opened_.Contains(results_.Id(row))) prefix += ui::kOpenedMark;
  if (row >= 0 && row < static_cast<int>(rowTitle_.size())) {
    const ListTitle& entry = list_[static_cast<std::size_t>(rowTitle_[row])];
    prefix += entry.searched.empty()
                  ? ui::Fill(ui::kListRowQuery, entry.title)
                  : ui::Fill(ui::kListRowQueryAs, entry.title, Utf8ToAnsi(entry.searched));
  }
  return prefix;
}

// The row's title as the catalogue gave it: what the list shows without
// what RowPrefix put before it.
Text Commands::PlainTitle(MainWindow& window, int row) const {
  Text shown = window.RowTitle(row);
  const Text prefix = RowPrefix(row);
  if (StartsWith(shown, prefix)) {
    return Text(shown.view().substr(prefix.view().size()));
  }
  return shown;
}

Text Commands::SelectedTitlesText(MainWindow& window) const {
  Text text;
  for (const int row : window.SelectedRows()) text += PlainTitle(window, row) + "\n";
  return text;
}

// Remembers the songs of `rows` as opened, and marks the rows.
Text Commands::RememberOpened(MainWindow& window, const std::vector<int>& rows) {
  std::vector<std::pair<Text, Text>> songs;
  std::vector<std::pair<int, Text>> titles;  // rows to mark, their titles
  for (const int row : rows) {
    const Text id = results_.Id(row);
    if (id.empty()) continue;
    const Text title = PlainTitle(window, row);
    if (!opened_.Contains(id)) titles.emplace_back(row, title);
    songs.emplace_back(id, title);
  }
  std::string problem;
  const bool saved = opened_.Add(songs, &problem);
  for (const auto& [row, title] : titles) {
    if (opened_.Contains(results_.Id(row))) window.SetRowTitle(row, RowPrefix(row) + title);
  }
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
  if (activity_->command) return;
  ListMenuState state;
  state.firstOnly = listFirst_;
  state.forgiving = forgiving_;
  state.canCopyNotFound = !TitlesIn(list_, {State::NotFound}).empty();
  state.canRetryFailed = !TitlesIn(list_, {State::Failed, State::Unsearched}).empty();
  for (int row = 0; row < window.RowCount() && !state.canSelectNotOpened; ++row) {
    state.canSelectNotOpened = !opened_.Contains(results_.Id(row));
  }
  state.canExport = window.RowCount() > 0;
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

void Commands::ToggleListFirst(MainWindow& window) {
  if (activity_->command) return;
  listFirst_ = !listFirst_;
  if (!rowTitle_.empty() || !list_.empty()) ShowList(window);
  RememberSwitch(window, kListFirstKey, listFirst_);
}

// Takes effect from the next search; the rows shown stay as they were found.
void Commands::ToggleForgiving(MainWindow& window) {
  if (activity_->command) return;
  forgiving_ = !forgiving_;
  RememberSwitch(window, kForgivingKey, forgiving_);
}

void Commands::CopyNotFoundTitles(MainWindow& window) {
  if (activity_->command) return;
  Text lines;
  const std::vector<std::size_t> none = TitlesIn(list_, {State::NotFound});
  for (const std::size_t i : none) lines += list_[i].title + "\n";
  if (!lines.empty()) window.CopyToClipboard(lines);
  window.SetStatusText(status::CopiedNotFound(static_cast<int>(none.size())));
}

void Commands::RetryFailedTitles(MainWindow& window) {
  if (activity_->command) return;
  const std::vector<std::size_t> again = TitlesIn(list_, {State::Failed, State::Unsearched});
  if (!again.empty()) SearchList(window, again);
}

void Commands::SelectNotOpenedRows(MainWindow& window) {
  if (activity_->command) return;
  std::vector<int> rows;
  const int count = window.RowCount();
  for (int row = 0; row < count; ++row) {
    if (!opened_.Contains(results_.Id(row))) rows.push_back(row);
  }
  window.SelectRows(rows);
  window.SetStatusText(status::SelectedNotOpened(static_cast<int>(rows.size())));
}

void Commands::ExportList(MainWindow& window) {
  if (activity_->command) return;
  std::vector<int> rows = window.SelectedRows();
  if (rows.empty()) {
    for (int row = 0; row < window.RowCount(); ++row) rows.push_back(row);
  }
  if (rows.empty()) return;
  const std::string path = window.AskExportFile();
  if (path.empty()) return;
  std::vector<ExportRow> out;
  out.reserve(rows.size());
  for (const int row : rows) {
    ExportRow line;
    line.query = row < static_cast<int>(rowTitle_.size())
                     ? list_[static_cast<std::size_t>(rowTitle_[row])].title
                     : searched_;
    line.id = results_.Id(row);
    line.title = PlainTitle(window, row);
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
