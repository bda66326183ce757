// What the commands need of the window toolkit. Each front-end implements it
// over its own controls; tests implement it with a fake. Texts are GBK.
// Every call comes on the window's thread.
#pragma once

#include <functional>
#include <vector>

#include "text/text.h"

namespace ktv {

// The download menu's items: open a route's page, or copy its address.
enum class MenuChoice { None, NetDisk, Line2, CopyNetDisk, CopyLine2 };
// Where the download menu pops up: beside the pointer (mouse), or beside the
// list's focused row (keyboard), that row scrolled into view first.
enum class MenuPlace { Pointer, FocusedRow };

class MainWindow {
 public:
  virtual ~MainWindow() = default;

  // The edit box's text exactly as typed, untrimmed.
  virtual Text SearchText() = 0;
  virtual void DeleteAllRows() = 0;
  // Replaces every row in one step: the list is laid out and painted once,
  // whatever the number of rows.
  virtual void SetRows(std::vector<Text> titles) = 0;
  virtual int RowCount() = 0;
  // The title row `row` shows (GBK, as given); empty past the end.
  virtual Text RowTitle(int row) = 0;
  // 0-based position of the topmost selected row, -1 when none.
  virtual int SelectedRow() = 0;
  // Every selected row, ascending.
  virtual std::vector<int> SelectedRows() = 0;
  // The row that has the list's focus rectangle, -1 when none.
  virtual int FocusedRow() = 0;
  virtual void SelectAllRows() = 0;
  virtual void ClearSelection() = 0;
  // Gives the list the keyboard focus with `row` alone selected and focused,
  // scrolled into view.
  virtual void FocusRow(int row) = 0;
  virtual void FocusSearchBox() = 0;
  // Puts `text` (GBK, lines ended by "\n") on the clipboard as Unicode text.
  virtual void CopyToClipboard(const Text& text) = 0;
  virtual void SetPromoLabelVisible() = 0;
  virtual void SetDownloadMenuEnabled(bool enabled) = 0;
  // Pops the download menu up 3 px right of and below the pointer, or beside
  // the focused row; returns when it closes, with the item chosen.
  virtual MenuChoice PopupDownloadMenu(MenuPlace place) = 0;
  // A plain yes/no question box over the window, No the default; true for Yes.
  virtual bool AskYesNo(const Text& question) = 0;
  // Hands the URL to the desktop's opener; does not wait for the browser.
  // False when the opener could not be started.
  virtual bool OpenUrl(const Text& url) = 0;

  // While busy the window shows the busy cursor and the search button reads
  // "取消" (pressing it cancels); it goes on answering all the while.
  virtual void SetBusy(bool busy) = 0;
  // The line below the list that says what happened.
  virtual void SetStatusText(const Text& text) = 0;
  // Runs `work` on a thread of its own and keeps the window answering (its
  // handlers run meanwhile) until the work ends or StopWaiting() is called,
  // whichever comes first. Work that is no longer waited for runs on to its
  // end by itself and may touch only what it owns.
  virtual void RunAside(std::function<void()> work) = 0;
  virtual void StopWaiting() = 0;
};

}  // namespace ktv
