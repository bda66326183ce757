// The window's menus on Win32; see menus_win.h.
#include "app/win32/menus_win.h"

#include <string>

#include "app/win32/resource.h"
#include "app/win32/wide_text.h"
#include "app/window/menu_table.h"
#include "app/words/ui_texts.h"

namespace ktv::win32 {
namespace {

// Command ids follow the choices, so one offset turns one into the other.
UINT IdOf(ListMenuChoice choice) { return IDM_LIST_FIRST_ITEM + static_cast<UINT>(choice); }
UINT IdOf(MenuChoice choice) { return IDM_DOWNLOAD_FIRST_ITEM + static_cast<UINT>(choice); }

// A shortcut goes after a tab: the menu sets it flush right, as Windows does.
bool Append(HMENU menu, bool separatorBefore, UINT id, const Text& text,
            const ui::UiText* shortcut = nullptr, UINT state = MF_ENABLED) {
  if (separatorBefore && !AppendMenuW(menu, MF_SEPARATOR, 0, nullptr)) return false;
  std::wstring wide = ToWide(text);
  if (shortcut) {
    wide += L'\t';
    wide += ToWide(*shortcut);
  }
  return AppendMenuW(menu, MF_STRING | state, id, wide.c_str()) != 0;
}

}  // namespace

MenuHandle MakeListMenu(const ListMenuState& state) {
  MenuHandle menu(CreatePopupMenu());
  if (!menu) return nullptr;
  for (const ListMenuItem& item : ListMenuItems()) {
    const UINT flags = (ItemEnabled(item, state) ? MF_ENABLED : MF_GRAYED) |
                       (ItemChecked(item, state) ? MF_CHECKED : MF_UNCHECKED);
    if (!Append(menu.get(), item.separatorBefore, IdOf(item.choice), item.text, item.shortcut,
                flags)) {
      return nullptr;
    }
  }
  return menu;
}

ListMenuChoice ListMenuChoiceOf(UINT_PTR id) {
  for (const ListMenuItem& item : ListMenuItems()) {
    if (id == IdOf(item.choice)) return item.choice;
  }
  return ListMenuChoice::None;
}

MenuHandle MakeDownloadMenuBar(const Text& title) {
  MenuHandle bar(CreateMenu());
  MenuHandle popup(CreatePopupMenu());
  if (!bar || !popup) return nullptr;
  for (const DownloadMenuItem& item : DownloadMenuItems()) {
    if (!Append(popup.get(), item.separatorBefore, IdOf(item.choice), item.text)) return nullptr;
  }
  if (!AppendMenuW(bar.get(), MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup.get()),
                   ToWide(title).c_str())) {
    return nullptr;
  }
  popup.release();  // the bar owns it now and destroys it with itself
  return bar;
}

MenuChoice DownloadMenuChoiceOf(UINT_PTR id) {
  for (const DownloadMenuItem& item : DownloadMenuItems()) {
    if (id == IdOf(item.choice)) return item.choice;
  }
  return MenuChoice::None;
}

}  // namespace ktv::win32
