// The drop-down of recent searches on Windows: a list box of our own under
// the search box that never takes the focus; the box keeps it, and its keys
// drive the list through the shared drop-down rules.
#pragma once

#include <windows.h>

#include <optional>

#include "app/window/recent_drop_down.h"
#include "text/text.h"

namespace ktv::win32 {

class RecentList {
 public:
  explicit RecentList(RecentSearches& recent) : dropDown_(recent) {}

  // A pop-up owned by `owner`, hanging under `edit`; false when it could not
  // be made.
  bool Create(HWND owner, HWND edit, HINSTANCE instance);
  // The window is going: its handles are no longer ours.
  void Detach() { list_ = edit_ = nullptr; }
  HWND Handle() const { return list_; }
  bool IsOpen() const { return list_ && IsWindowVisible(list_); }

  // The box's text was typed: shows what it matches in `font`, or hides.
  void Offer(HFONT font);
  void Hide();
  // A key in the box while the list is open, as the key map names it; true
  // when the list used it. *search gets the title to search when Enter chose
  // an entry.
  bool OnKey(DropDownKey which, std::optional<Text>* search);
  // The list's selection changed by a click: the title to search.
  std::optional<Text> Clicked();

 private:
  void Show(const std::vector<Text>& titles);

  RecentDropDown dropDown_;
  HWND list_ = nullptr;  // owned by the window, destroyed with it
  HWND edit_ = nullptr;
  HFONT font_ = nullptr;
};

}  // namespace ktv::win32
