// A window that hands every call to a real one: the benchmarks derive from it
// to time or change a call or two (RunAside, the search text) and leave the
// rest as the real window does it.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/window/main_window.h"
#include "text/text.h"

namespace ktv::bench {

// Each override hands its call, arguments unchanged, to inner_ and returns what inner_ returns, so
// a derived window changes one call and can still reach the real behaviour by calling this base
// version, as TimingWindow does for RunAside.
class ForwardingWindow : public MainWindow {
 public:
  // Only a reference is kept, so the real window must outlive this wrapper; calls made through the
  // wrapper act on that same window.
  explicit ForwardingWindow(MainWindow& inner) : inner_(inner) {}

  Text SearchText() override { return inner_.SearchText(); }
  void SetSearchText(const Text& text) override { inner_.SetSearchText(text); }
  void DeleteAllRows() override { inner_.DeleteAllRows(); }
  // The titles are moved on rather than copied, so the caller's vector is left in a moved-from
  // state.
  void SetRows(std::vector<Text> titles) override { inner_.SetRows(std::move(titles)); }
  int RowCount() override { return inner_.RowCount(); }
  Text RowTitle(int row) override { return inner_.RowTitle(row); }
  void SetRowTitle(int row, const Text& title) override { inner_.SetRowTitle(row, title); }
  int SelectedRow() override { return inner_.SelectedRow(); }
  std::vector<int> SelectedRows() override { return inner_.SelectedRows(); }
  int FocusedRow() override { return inner_.FocusedRow(); }
  void SelectAllRows() override { inner_.SelectAllRows(); }
  void SelectRows(const std::vector<int>& rows) override { inner_.SelectRows(rows); }
  void ClearSelection() override { inner_.ClearSelection(); }
  void FocusRow(int row) override { inner_.FocusRow(row); }
  void FocusSearchBox() override { inner_.FocusSearchBox(); }
  void CopyToClipboard(const Text& text) override { inner_.CopyToClipboard(text); }
  void SetPromoLabelVisible() override { inner_.SetPromoLabelVisible(); }
  void SetDownloadMenuEnabled(bool enabled) override { inner_.SetDownloadMenuEnabled(enabled); }
  MenuChoice PopupDownloadMenu(MenuPlace place) override { return inner_.PopupDownloadMenu(place); }
  ListMenuChoice PopupListMenu(const ListMenuState& state) override {
    return inner_.PopupListMenu(state);
  }
  std::string AskListFileToOpen() override { return inner_.AskListFileToOpen(); }
  std::string AskExportFile() override { return inner_.AskExportFile(); }
  bool AskYesNo(const Text& question) override { return inner_.AskYesNo(question); }
  bool OpenUrl(const Text& url) override { return inner_.OpenUrl(url); }
  void SetBusy(bool busy) override { inner_.SetBusy(busy); }
  void SetStatusText(const Text& text) override { inner_.SetStatusText(text); }
  // The work is moved into the real window's RunAside; a derived override that times this call
  // measures whatever that call does before it returns.
  void RunAside(std::function<void()> work) override { inner_.RunAside(std::move(work)); }
  void StopWaiting() override { inner_.StopWaiting(); }

 private:
  // A reference member makes the class non-assignable, and any copy forwards to the same real
  // window.
  MainWindow& inner_;
};

}  // namespace ktv::bench
