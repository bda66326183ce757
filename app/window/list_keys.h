// The window's keys: which key does what where (the one key map both
// front-ends ask), and what the keys of the results list and the search box
// do: moving between the two, the download menu from the keyboard, select
// all, copy. The front-ends turn their key events into a KeyPress, ask the
// map and forward what it answers.
#pragma once

#include <optional>
#include <span>

#include "app/window/commands.h"
#include "app/window/main_window.h"
#include "app/window/recent_drop_down.h"

namespace ktv {

// A key as the front-ends read it from their toolkit; Other for every key
// the window has no use for.
enum class Key { Other, Enter, Escape, Up, Down, PageDown, Delete, Insert, Menu, F10, A, C, O, S };
// Modifiers held with it, or-ed.
inline constexpr unsigned kShift = 1;
inline constexpr unsigned kCtrl = 2;
inline constexpr unsigned kAlt = 4;
inline constexpr unsigned kMeta = 8;  // the Windows (Super) key
struct KeyPress {
  Key key = Key::Other;
  unsigned mods = 0;
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};
template <typename Action>
struct KeyBinding {
  KeyPress press;
  Action action;
};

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
  Escape,    // Esc: cancels the request that runs (in the list, ListKey::Escape)
  OpenList,  // Ctrl+O
  Export,    // Ctrl+S
};

// The key map: what a key pressed in each place means; none when the place
// leaves the key to the control. Esc and Shift+Esc are Esc; Ctrl+Esc is not
// (on Windows it opens the Start menu, and a request must not be cancelled
// by a key meant for the desktop), nor is any key with Alt or the Windows key.
std::optional<ListKey> ListKeyOf(KeyPress press);
std::optional<SearchBoxKey> SearchBoxKeyOf(KeyPress press);
std::optional<WindowKey> WindowKeyOf(KeyPress press);
// While the recent-searches drop-down is open, keys in the search box.
std::optional<DropDownKey> DropDownKeyOf(KeyPress press);
// Every window-wide key, for a toolkit that registers its shortcuts.
std::span<const KeyBinding<WindowKey>> WindowKeyBindings();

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
