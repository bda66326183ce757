// One timed run of a route over many selected rows through a real window:
// how long the whole batch takes, and the longest stretch the window's
// thread spends away from its message loop meanwhile (outside RunAside).
// Shared by the Linux benchmark and the Windows timing program.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/commands.h"
#include "app/main_window.h"
#include "app/search_results.h"
#include "text/text.h"

namespace ktv::bench {

using Clock = std::chrono::steady_clock;

// Forwards to the real window and times the gaps between its nested loops.
class AwayTimer final : public MainWindow {
 public:
  explicit AwayTimer(MainWindow& inner) : inner_(inner) {}

  void Start() {
    longest = {};
    lastBack_ = Clock::now();
  }
  void Stop() { Note(Clock::now()); }
  Clock::duration longest{};

  Text SearchText() override { return inner_.SearchText(); }
  void DeleteAllRows() override { inner_.DeleteAllRows(); }
  void InsertRow(int position, const Text& title) override { inner_.InsertRow(position, title); }
  void SetRows(std::vector<Text> titles) override { inner_.SetRows(std::move(titles)); }
  int RowCount() override { return inner_.RowCount(); }
  Text RowTitle(int row) override { return inner_.RowTitle(row); }
  int SelectedRow() override { return inner_.SelectedRow(); }
  std::vector<int> SelectedRows() override { return inner_.SelectedRows(); }
  int FocusedRow() override { return inner_.FocusedRow(); }
  void SelectAllRows() override { inner_.SelectAllRows(); }
  void ClearSelection() override { inner_.ClearSelection(); }
  void FocusRow(int row) override { inner_.FocusRow(row); }
  void FocusSearchBox() override { inner_.FocusSearchBox(); }
  void CopyToClipboard(const Text& text) override { inner_.CopyToClipboard(text); }
  void SetPromoLabelVisible() override { inner_.SetPromoLabelVisible(); }
  void SetDownloadMenuEnabled(bool enabled) override { inner_.SetDownloadMenuEnabled(enabled); }
  MenuChoice PopupDownloadMenu(MenuPlace place) override { return inner_.PopupDownloadMenu(place); }
  bool AskYesNo(const Text& question) override { return inner_.AskYesNo(question); }
  bool OpenUrl(const Text& url) override { return inner_.OpenUrl(url); }
  void SetBusy(bool busy) override { inner_.SetBusy(busy); }
  void SetStatusText(const Text& text) override { inner_.SetStatusText(text); }
  void RunAside(std::function<void()> work) override {
    Note(Clock::now());
    inner_.RunAside(std::move(work));
    lastBack_ = Clock::now();
  }
  void StopWaiting() override { inner_.StopWaiting(); }

 private:
  void Note(Clock::time_point now) { longest = std::max(longest, now - lastBack_); }
  MainWindow& inner_;
  Clock::time_point lastBack_{};
};

// Rows whose ids cycle through the sample catalogue's songs (1001..1042).
inline SearchResults SampleRows(int rows) {
  TextArray pieces{"head"};
  for (int r = 0; r < rows; ++r) {
    pieces.push_back(Text("id=") + Text(std::to_string(1001 + r % 42).c_str()) +
                     " class=link><span>t</span></a></td>");
  }
  return SearchResults::FromPieces(std::move(pieces));
}

struct BatchTiming {
  Clock::duration total{};
  Clock::duration longestAway{};
};

// Copies the net-disk addresses of the selected rows, timed. The window must
// show the rows of commands.Results() and have them selected.
inline BatchTiming TimeCopyRoute(Commands& commands, MainWindow& window) {
  AwayTimer timer(window);
  BatchTiming timing;
  const auto start = Clock::now();
  timer.Start();
  commands.FollowDownloadRoute(timer, RouteKind::NetDisk, RouteAction::Copy);
  timer.Stop();
  timing.total = Clock::now() - start;
  timing.longestAway = timer.longest;
  return timing;
}

}  // namespace ktv::bench
