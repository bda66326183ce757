// One timed run of a route over many selected rows, or of a song list's
// searches, through a real window: how long the whole batch takes, and the
// longest stretch the window's thread spends away from its message loop
// meanwhile (outside RunAside).
// Shared by the Linux benchmark and the Windows timing program.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/window/commands.h"
#include "app/window/main_window.h"
#include "app/catalogue/search_results.h"
#include "bench/forwarding_window.h"
#include "text/text.h"

namespace ktv::bench {

using Clock = std::chrono::steady_clock;

// Times the gaps between the real window's nested loops.
class AwayTimer final : public ForwardingWindow {
 public:
  using ForwardingWindow::ForwardingWindow;

  void Start() {
    longest = {};
    lastBack_ = Clock::now();
  }
  void Stop() { Note(Clock::now()); }
  Clock::duration longest{};

  void RunAside(std::function<void()> work) override {
    Note(Clock::now());
    ForwardingWindow::RunAside(std::move(work));
    lastBack_ = Clock::now();
  }

 private:
  void Note(Clock::time_point now) { longest = std::max(longest, now - lastBack_); }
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
// show the rows of commands.Rows() and have them selected.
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

// A song list pasted into the search box (UTF-8, a title a line) and
// searched, timed from the paste to the command's end (the rows listed).
inline BatchTiming TimeListSearch(Commands& commands, MainWindow& window, const std::string& list) {
  AwayTimer timer(window);
  BatchTiming timing;
  const auto start = Clock::now();
  timer.Start();
  commands.OnSearchBoxPaste(timer, list);
  commands.OnSearchClicked(timer);
  timer.Stop();
  timing.total = Clock::now() - start;
  timing.longestAway = timer.longest;
  return timing;
}

}  // namespace ktv::bench
