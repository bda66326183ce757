// The recent-searches list box under the search box; see recent_list_win.h.
#include "app/win32/recent_list_win.h"

#include <algorithm>
#include <string>

#include "app/win32/wide_text.h"

namespace ktv::win32 {
namespace {

// Reads the box's text as GBK: the buffer holds one more unit for the terminating zero, and the
// count actually copied is used, with 0 when a call fails. For a length of 5, six units are made
// and five are kept.
Text BoxText(HWND edit) {
  const int length = GetWindowTextLengthW(edit);
  std::wstring wide(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
  const int got = GetWindowTextW(edit, wide.data(), length + 1);
  return FromWide(wide.data(), static_cast<std::size_t>(std::max(got, 0)));
}

// The list's selected index, or LB_ERR (-1) when no row is selected.
int Chosen(HWND list) { return static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0)); }

}  // namespace

bool RecentList::Create(HWND owner, HWND edit, HINSTANCE instance) {
  edit_ = edit;
  // A pop-up owned by the window: it may hang below the window's edge, and
  // WS_EX_NOACTIVATE keeps a click on it from taking the window's focus.
  list_ = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"LISTBOX", L"",
                          WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0,
                          0, 0, 0, owner, nullptr, instance, nullptr);
  return list_ != nullptr;
}

// The font is kept for Show. The shared drop-down picks the titles that match the box's text, and
// none hides the list.
void RecentList::Offer(HFONT font) {
  font_ = font;
  Show(dropDown_.Offer(BoxText(edit_)));
}

void RecentList::Show(const std::vector<Text>& titles) {
  if (titles.empty()) {
    Hide();
    return;
  }
  SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  // Painting is held while the list is emptied and refilled, so the items are not painted one by
  // one.
  SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list_, LB_RESETCONTENT, 0, 0);
  for (const Text& title : titles) {
    SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(title).c_str()));
  }
  // No row starts selected; only a key or a click chooses one.
  SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  RECT box{};
  GetWindowRect(edit_, &box);
  const int itemHeight = static_cast<int>(SendMessageW(list_, LB_GETITEMHEIGHT, 0, 0));
  const int rows = std::min(static_cast<int>(titles.size()), kMostDropDownRowsShown);
  // Rows are capped at kMostDropDownRowsShown, plus one border top and bottom: 3 titles of height
  // 16 with a 1-pixel border give 50.
  const int height = rows * itemHeight + 2 * GetSystemMetrics(SM_CYBORDER);
  // Placed at the edit's screen bottom-left, as wide as the edit.
  SetWindowPos(list_, HWND_TOPMOST, box.left, box.bottom, box.right - box.left, height,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // Turning redraw back on does not repaint by itself.
  InvalidateRect(list_, nullptr, TRUE);
}

void RecentList::Hide() {
  if (IsOpen()) ShowWindow(list_, SW_HIDE);
}

bool RecentList::OnKey(DropDownKey which, std::optional<Text>* search) {
  const RecentDropDown::Step step = dropDown_.OnKey(which, Chosen(list_), BoxText(edit_));
  switch (step.then) {
    case RecentDropDown::Then::Pass:
      return false;
    case RecentDropDown::Then::Choose:
      // The drop-down moved the selection to step.current; the edit keeps the focus.
      SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(step.current), 0);
      return true;
    case RecentDropDown::Then::Close:
      Hide();
      return which != DropDownKey::Enter;  // Enter then searches the typed text
    case RecentDropDown::Then::Redraw:
      Show(dropDown_.Titles());
      return true;
    case RecentDropDown::Then::Search:
      Hide();
      *search = step.title;
      return true;
  }
  return false;
}

std::optional<Text> RecentList::Clicked() {
  const RecentDropDown::Step step = dropDown_.OnClick(Chosen(list_));
  // Only a Search step hides the list and yields its title.
  if (step.then != RecentDropDown::Then::Search) return std::nullopt;
  Hide();
  return step.title;
}

}  // namespace ktv::win32
