// The song-list menu behind the "歌单" button, built as a Win32 popup menu:
// its items in ListMenuChoice order, checked and greyed as the state says.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

#include "app/window/main_window.h"

namespace ktv::win32 {

struct MenuDeleter {
  void operator()(HMENU menu) const { DestroyMenu(menu); }
};
using MenuHandle = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDeleter>;

// The popup menu for `state`; null when it could not be made.
MenuHandle MakeListMenu(const ListMenuState& state);
// What a command id TrackPopupMenu returned means; None for 0 or a stranger.
ListMenuChoice ListMenuChoiceOf(UINT_PTR id);

}  // namespace ktv::win32
