// What the keys of the results list and the search box do: moving between
// the two, the download menu from the keyboard, select all, copy. The
// front-ends turn their key events into these and forward them.
#pragma once

#include "app/window/commands.h"
#include "app/window/main_window.h"

namespace ktv {

enum class ListKey {
  Enter,      // Enter or keypad Enter
  Menu,       // the menu key, Shift+F10
  Up,         // Up arrow
  Escape,
  SelectAll,  // Ctrl+A
  Copy,       // Ctrl+C (Ctrl+Insert)
};

enum class SearchBoxKey { Down, PageDown };

// Keys that work anywhere in the window.
enum class WindowKey {
  OpenList,  // Ctrl+O
  Export,    // Ctrl+S
};

// A key pressed in the results list. True when it was used; false leaves it
// to the list's own handling (Up on a row below the first, for one).
bool OnListKey(Commands& commands, MainWindow& window, ListKey key);

// A key pressed in the search box. True when it was used (the focus went to
// the list); false leaves it to the box.
bool OnSearchBoxKey(MainWindow& window, SearchBoxKey key);

// A window-wide key, wherever the focus is. True when it was used.
bool OnWindowKey(Commands& commands, MainWindow& window, WindowKey key);

// The row the download menu opens beside when the keyboard asks for it: the
// focused row, else the topmost selected one, else the first.
int MenuAnchorRow(MainWindow& window);

}  // namespace ktv
