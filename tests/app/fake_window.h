// A window for the commands' tests: records what the commands do to it, and
// runs the work handed aside on a thread of its own as a real window does.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/window/main_window.h"
#include "text/text.h"

namespace ktv {

// Records what the commands do to the window.
class FakeWindow : public MainWindow {
 public:
  Text searchText;
  std::vector<Text> rows;
  std::vector<int> selection;  // ascending
  int focused = -1;
  enum class Focus { SearchBox, List } focus = Focus::SearchBox;
  std::vector<MenuPlace> popupPlaces;
  std::optional<Text> clipboard;
  int labelShown = 0;
  std::optional<bool> menuEnabled;
  int popups = 0;
  MenuChoice choice = MenuChoice::None;
  std::vector<Text> opened;

  Text SearchText() override { return searchText; }
  void SetSearchText(const Text& text) override { searchText = text; }
  void DeleteAllRows() override { rows.clear(); }
  void SetRows(std::vector<Text> titles) override { rows = std::move(titles); }
  int RowCount() override { return static_cast<int>(rows.size()); }
  Text RowTitle(int row) override {
    return row >= 0 && row < RowCount() ? rows[static_cast<std::size_t>(row)] : Text();
  }
  void SetRowTitle(int row, const Text& title) override {
    if (row >= 0 && row < RowCount()) rows[static_cast<std::size_t>(row)] = title;
  }
  int SelectedRow() override { return selection.empty() ? -1 : selection.front(); }
  std::vector<int> SelectedRows() override { return selection; }
  int FocusedRow() override { return focused; }
  void SelectAllRows() override {
    selection.clear();
    for (int r = 0; r < RowCount(); ++r) selection.push_back(r);
  }
  void ClearSelection() override { selection.clear(); }
  void SelectRows(const std::vector<int>& chosen) override { selection = chosen; }
  void FocusRow(int row) override {
    focus = Focus::List;
    focused = row;
    selection = {row};
  }
  void FocusSearchBox() override { focus = Focus::SearchBox; }
  void CopyToClipboard(const Text& text) override { clipboard = text; }
  void SetPromoLabelVisible() override { ++labelShown; }
  void SetDownloadMenuEnabled(bool enabled) override { menuEnabled = enabled; }
  MenuChoice PopupDownloadMenu(MenuPlace place) override {
    ++popups;
    popupPlaces.push_back(place);
    return choice;
  }
  // The song-list menu: what it offered each time, and what is chosen.
  std::vector<ListMenuState> listMenus;
  ListMenuChoice listChoice = ListMenuChoice::None;
  ListMenuChoice PopupListMenu(const ListMenuState& state) override {
    listMenus.push_back(state);
    return listChoice;
  }
  // What the file dialogs answer ("" as a cancel).
  std::string listFileToOpen;
  std::string exportFile;
  std::string AskListFileToOpen() override { return listFileToOpen; }
  std::string AskExportFile() override { return exportFile; }
  std::vector<Text> questions;
  bool answerYes = false;
  bool AskYesNo(const Text& question) override {
    questions.push_back(question);
    return answerYes;
  }
  bool OpenUrl(const Text& url) override {
    opened.push_back(url);
    return openerWorks;
  }

  // Busy state, status line, and requests run aside.
  bool busy = false;
  std::vector<bool> busyChanges;
  std::vector<Text> statuses;
  bool openerWorks = true;
  // Run on the window's thread while a request runs aside, one per request,
  // as the handlers a real window dispatches meanwhile.
  std::deque<std::function<void()>> whileRunning;
  int requestsRun = 0;

  void SetBusy(bool b) override {
    busy = b;
    busyChanges.push_back(b);
  }
  void SetStatusText(const Text& text) override { statuses.push_back(text); }
  // While true, work handed to RunAside does not begin: a request that the
  // transport holds after its cancel (as Wine's does) stays alive that long.
  std::shared_ptr<std::atomic<bool>> holdWork = std::make_shared<std::atomic<bool>>(false);

  void RunAside(std::function<void()> work) override {
    ++requestsRun;
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread worker([work = std::move(work), done, hold = holdWork] {
      while (hold->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      work();
      done->store(true);
    });
    stopped_ = false;
    if (!whileRunning.empty()) {
      auto handler = std::move(whileRunning.front());
      whileRunning.pop_front();
      handler();
    }
    while (!done->load() && !stopped_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (done->load()) {
      worker.join();
    } else {
      worker.detach();  // abandoned, as a real window abandons it
    }
  }
  void StopWaiting() override { stopped_ = true; }
  Text LastStatus() const { return statuses.empty() ? Text() : statuses.back(); }

 private:
  bool stopped_ = false;
};

using Focus = FakeWindow::Focus;

}  // namespace ktv
