// The window's two menus as data: the download menu on the results and the
// song-list menu behind the "歌单" button. Each front-end builds its menus by
// walking these tables, so order, separators, shortcuts, greying and checks
// are decided here alone.
#pragma once

#include <span>

#include "app/window/main_window.h"
#include "app/words/ui_texts.h"

namespace ktv {

// Every item of the download menu is offered whenever the menu opens.
struct DownloadMenuItem {
  MenuChoice choice;
  ui::UiText text;
  bool separatorBefore;
};

struct ListMenuItem {
  ListMenuChoice choice;
  ui::UiText text;
  const ui::UiText* shortcut;  // shown after a tab, flush right; null for none
  bool separatorBefore;
  // The state's flag that enables the item; null: always enabled.
  bool ListMenuState::*enabledBy;
  // The state's flag that checks the item; null: not a check item.
  bool ListMenuState::*checkedBy;
};

std::span<const DownloadMenuItem> DownloadMenuItems();
std::span<const ListMenuItem> ListMenuItems();

inline bool IsCheckItem(const ListMenuItem& item) { return item.checkedBy != nullptr; }
inline bool ItemEnabled(const ListMenuItem& item, const ListMenuState& state) {
  return !item.enabledBy || state.*item.enabledBy;
}
inline bool ItemChecked(const ListMenuItem& item, const ListMenuState& state) {
  return item.checkedBy && state.*item.checkedBy;
}

}  // namespace ktv
