// What the commands need of the window toolkit. Each front-end implements it
// over its own controls; tests implement it with a fake. Texts are GBK.
// Every call comes on the window's thread.
#pragma once

#include <functional>

#include "text/text.h"

namespace ktv {

enum class MenuChoice { None, NetDisk, Line2 };

class MainWindow {
 public:
  virtual ~MainWindow() = default;

  // The edit box's text exactly as typed, untrimmed.
  virtual Text SearchText() = 0;
  virtual void DeleteAllRows() = 0;
  // Inserts a row at a 0-based position with `title` in the one column.
  virtual void InsertRow(int position, const Text& title) = 0;
  // 0-based position of the topmost selected row, -1 when none.
  virtual int SelectedRow() = 0;
  virtual void SetPromoLabelVisible() = 0;
  virtual void SetDownloadMenuEnabled(bool enabled) = 0;
  // Pops the download menu up 3 px right of and below the pointer; returns
  // when it closes, with the item chosen.
  virtual MenuChoice PopupDownloadMenu() = 0;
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
