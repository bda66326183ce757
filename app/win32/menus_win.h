// The window's two menus built as Win32 menus from the shared menu table:
// the song-list popup behind the "歌单" button, checked and greyed as the
// state says, and the download menu; and their command ids read back.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

#include "app/window/main_window.h"
#include "text/text.h"

namespace ktv::win32 {

struct MenuDeleter {
  void operator()(HMENU menu) const { DestroyMenu(menu); }
};
using MenuHandle = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDeleter>;

// The popup menu for `state`; null when it could not be made.
MenuHandle MakeListMenu(const ListMenuState& state);
// What a command id TrackPopupMenu returned means; None for 0 or a stranger.
ListMenuChoice ListMenuChoiceOf(UINT_PTR id);

// A menu bar, never attached to a window, whose one entry `title` holds the
// download menu: the entry greys the whole menu. Null when it could not be made.
MenuHandle MakeDownloadMenuBar(const Text& title);
MenuChoice DownloadMenuChoiceOf(UINT_PTR id);

}  // namespace ktv::win32
