// What the commands need of the window toolkit. Each front-end implements it
// over its own controls; tests implement it with a fake. Texts are GBK.
// Every call comes on the window's thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "text/charset.h"
#include "text/text.h"

namespace ktv {

// The download menu's items: open a route's page, or copy its address.
enum class MenuChoice { None, NetDisk, Line2, CopyNetDisk, CopyLine2 };
// Where the download menu pops up: beside the pointer (mouse), or beside the
// list's focused row (keyboard), that row scrolled into view first.
enum class MenuPlace { Pointer, FocusedRow };

// The song-list menu's items, behind the "歌单" button.
enum class ListMenuChoice {
  None,
  OpenList,         // 打开歌单… (Ctrl+O)
  FirstOnly,        // 每首只取第一个结果, a check item
  CopyNotFound,     // 复制没有找到的歌名
  RetryFailed,      // 重试失败的歌名
  SelectNotOpened,  // 选择未打开的行
  Export,           // 导出列表… (Ctrl+S)
  Forgiving,        // 改写没有找到的歌名, a check item, last
};
// What the song-list menu offers when it pops up; OpenList is always there.
struct ListMenuState {
  bool firstOnly = false;  // the check on FirstOnly
  bool canCopyNotFound = false;
  bool canRetryFailed = false;
  bool canSelectNotOpened = false;
  bool canExport = false;
  bool forgiving = true;  // the check on Forgiving
};

class MainWindow {
 public:
  virtual ~MainWindow() = default;

  // The edit box's text exactly as typed, untrimmed.
  virtual Text SearchText() = 0;
  // The same in UTF-8, holding what GBK has no form for (an emoji, 𠮷,
  // Hangul): what a search sends.
  virtual Utf8 SearchTextUtf8() { return Utf8Of(SearchText()); }
  // Replaces the edit box's text, the caret at its end.
  virtual void SetSearchText(const Text& text) = 0;
  virtual void DeleteAllRows() = 0;
  // Replaces every row in one step: the list is laid out and painted once,
  // whatever the number of rows.
  virtual void SetRows(std::vector<Text> titles) = 0;
  virtual int RowCount() = 0;
  // The title row `row` shows (GBK, as given); empty past the end.
  virtual Text RowTitle(int row) = 0;
  // Changes the text of one row in place; the selection and the scroll stay.
  virtual void SetRowTitle(int row, const Text& title) = 0;
  // 0-based position of the topmost selected row, -1 when none.
  virtual int SelectedRow() = 0;
  // Every selected row, ascending.
  virtual std::vector<int> SelectedRows() = 0;
  // The row that has the list's focus rectangle, -1 when none.
  virtual int FocusedRow() = 0;
  virtual void SelectAllRows() = 0;
  // Selects exactly `rows` (ascending; none clears the selection), the
  // first of them focused and scrolled into view.
  virtual void SelectRows(const std::vector<int>& rows) = 0;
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
  // Pops the song-list menu up below the "歌单" button, items enabled and
  // checked as `state` says; returns when it closes, with the item chosen.
  virtual ListMenuChoice PopupListMenu(const ListMenuState& state) = 0;
  // The file dialogs, titled 打开歌单 and 导出列表: the chosen path, UTF-8,
  // empty when the user cancelled. The export dialog offers .csv (the
  // default), .tsv and .txt.
  virtual std::string AskListFileToOpen() = 0;
  virtual std::string AskExportFile() = 0;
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
