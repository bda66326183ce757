// The keys of the results list and the search box: moving between them, the
// row the keyboard's menu opens at, select all and copy.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/window/commands.h"
#include "app/window/list_keys.h"
#include "app/window/menu_table.h"
#include "tests/app/fake_window.h"
#include "tests/support/text_print.h"

namespace ktv {
namespace {

TEST(ListKeys, MovingBetweenTheBoxAndTheList) {
  Commands commands;
  FakeWindow window;
  EXPECT_FALSE(OnSearchBoxKey(window, SearchBoxKey::PageDown));  // nothing to go to
  EXPECT_EQ(window.focus, Focus::SearchBox);

  window.rows = {"A", "B", "C"};
  window.selection = {1, 2};
  EXPECT_TRUE(OnSearchBoxKey(window, SearchBoxKey::PageDown));
  EXPECT_EQ(window.focus, Focus::List);
  EXPECT_EQ(window.selection, (std::vector<int>{0}));

  window.focused = 2;  // Up below the first row is the list's own move
  EXPECT_FALSE(OnListKey(commands, window, ListKey::Up));
  EXPECT_EQ(window.focus, Focus::List);
  window.focused = 0;
  EXPECT_TRUE(OnListKey(commands, window, ListKey::Up));
  EXPECT_EQ(window.focus, Focus::SearchBox);

  window.focus = Focus::List;
  EXPECT_TRUE(OnListKey(commands, window, ListKey::Escape));  // no request: back to the box
  EXPECT_EQ(window.focus, Focus::SearchBox);
  EXPECT_EQ(window.popups, 0);
}

// The keyboard's menu opens beside the focused row, else the topmost selected.
TEST(ListKeys, MenuAnchorRow) {
  struct Case {
    const char* name;
    int focused;
    std::vector<int> selection;
    int row;
  };
  const Case cases[] = {
      {"focused row wins", 2, {1, 3}, 2},
      {"no focus: topmost selected", -1, {1, 3}, 1},
      {"neither: the first row", -1, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWindow window;
    window.rows = {"A", "B", "C", "D"};
    window.focused = c.focused;
    window.selection = c.selection;
    EXPECT_EQ(MenuAnchorRow(window), c.row);
  }
}

TEST(ListKeys, SelectAllAndCopyTheShownTitles) {
  Commands commands;
  FakeWindow window;
  // Copying reads the rows the commands keep, not the window's texts.
  for (const char* title : {"a & b", "\xC7\xE7\xCC\xEC", "", "C"}) {
    ListRows::Row row;
    row.plain = Text(title);
    commands.Rows().Add(std::move(row));
  }
  window.rows = commands.Rows().Shown();
  EXPECT_TRUE(OnListKey(commands, window, ListKey::Copy));  // nothing selected: clipboard untouched
  EXPECT_FALSE(window.clipboard.has_value());

  window.selection = {1, 3};
  EXPECT_TRUE(OnListKey(commands, window, ListKey::Copy));
  EXPECT_EQ(window.clipboard, Text("\xC7\xE7\xCC\xEC\nC\n"));

  EXPECT_TRUE(OnListKey(commands, window, ListKey::SelectAll));
  EXPECT_EQ(window.selection, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(OnListKey(commands, window, ListKey::Copy));
  EXPECT_EQ(window.clipboard, Text("a & b\n\xC7\xE7\xCC\xEC\n\nC\n"));
}

// The one key map both front-ends ask: a key with its modifiers, in each
// place, and what it means there ("-" for a key the place leaves alone).
TEST(KeyMap, WhatEachKeyMeansWhere) {
  struct Case {
    KeyPress press;
    std::optional<ListKey> list;
    std::optional<SearchBoxKey> box;
    std::optional<WindowKey> window;
    std::optional<DropDownKey> dropDown;
  };
  const auto none = std::nullopt;
  const Case cases[] = {
      // Esc and Shift+Esc are Esc everywhere; Ctrl+Esc (the Start menu on
      // Windows), Alt+Esc and the Windows key's Esc are the desktop's.
      {{Key::Escape, 0}, ListKey::Escape, none, WindowKey::Escape, DropDownKey::Escape},
      {{Key::Escape, kShift}, ListKey::Escape, none, WindowKey::Escape, DropDownKey::Escape},
      {{Key::Escape, kCtrl}, none, none, none, none},
      {{Key::Escape, kCtrl | kShift}, none, none, none, none},
      {{Key::Escape, kAlt}, none, none, none, none},
      {{Key::Escape, kMeta}, none, none, none, none},
      // Enter: the rows' menu in the list, the chosen entry in the drop-down.
      {{Key::Enter, 0}, ListKey::Enter, none, none, DropDownKey::Enter},
      {{Key::Enter, kShift}, none, none, none, none},
      {{Key::Enter, kCtrl}, none, none, none, none},
      // The menu key and Shift+F10 open the download menu.
      {{Key::Menu, 0}, ListKey::Menu, none, none, none},
      {{Key::F10, kShift}, ListKey::Menu, none, none, none},
      {{Key::F10, 0}, none, none, none, none},
      {{Key::F10, kCtrl | kShift}, none, none, none, none},
      {{Key::Up, 0}, ListKey::Up, none, none, DropDownKey::Up},
      {{Key::Up, kShift}, none, none, none, none},  // the list extends its selection
      {{Key::Down, 0}, none, SearchBoxKey::Down, none, DropDownKey::Down},
      {{Key::PageDown, 0}, none, SearchBoxKey::PageDown, none, none},
      {{Key::Down, kCtrl}, none, none, none, none},
      {{Key::A, kCtrl}, ListKey::SelectAll, none, none, none},
      {{Key::A, 0}, none, none, none, none},
      {{Key::C, kCtrl}, ListKey::Copy, none, none, none},
      {{Key::Insert, kCtrl}, ListKey::Copy, none, none, none},
      {{Key::C, kCtrl | kShift}, none, none, none, none},
      {{Key::Insert, kShift}, none, none, none, none},  // the box's paste
      {{Key::O, kCtrl}, none, none, WindowKey::OpenList, none},
      {{Key::S, kCtrl}, none, none, WindowKey::Export, none},
      {{Key::O, kCtrl | kAlt}, none, none, none, none},
      {{Key::S, 0}, none, none, none, none},
      {{Key::Delete, 0}, none, none, none, DropDownKey::Delete},
      {{Key::Delete, kShift}, none, none, none, none},
      {{Key::Other, 0}, none, none, none, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(c.press.key) << " mods "
                                    << c.press.mods);
    EXPECT_EQ(ListKeyOf(c.press), c.list);
    EXPECT_EQ(SearchBoxKeyOf(c.press), c.box);
    EXPECT_EQ(WindowKeyOf(c.press), c.window);
    EXPECT_EQ(DropDownKeyOf(c.press), c.dropDown);
  }
}

// Esc anywhere but the list cancels a request that runs, and nothing more.
TEST(KeyMap, WindowEscapeWithNothingRunningChangesNothing) {
  Commands commands;
  FakeWindow window;
  window.rows = {"A"};
  EXPECT_TRUE(OnWindowKey(commands, window, WindowKey::Escape));
  EXPECT_EQ(window.focus, Focus::SearchBox);
  EXPECT_EQ(window.rows, (std::vector<Text>{"A"}));
  EXPECT_EQ(window.popups, 0);
}

// The shortcut a menu item shows is the key the map gives its action.
TEST(KeyMap, MenuShortcutsAreTheMappedKeys) {
  const auto shown = [](KeyPress press) {
    std::string text = press.mods == kCtrl ? "Ctrl+" : "?+";
    return text + (press.key == Key::O ? "O" : press.key == Key::S ? "S" : "?");
  };
  int withShortcut = 0;
  for (const ListMenuItem& item : ListMenuItems()) {
    if (!item.shortcut) continue;
    ++withShortcut;
    const WindowKey action =
        item.choice == ListMenuChoice::OpenList ? WindowKey::OpenList : WindowKey::Export;
    std::vector<std::string> keys;
    for (const KeyBinding<WindowKey>& binding : WindowKeyBindings()) {
      if (binding.action == action) keys.push_back(shown(binding.press));
    }
    EXPECT_EQ(keys, (std::vector<std::string>{std::string(item.shortcut->Utf8())}));
  }
  EXPECT_EQ(withShortcut, 2);
}

}  // namespace
}  // namespace ktv
