// The keys of the results list and the search box: moving between them, the
// row the keyboard's menu opens at, select all and copy.
#include <gtest/gtest.h>

#include <vector>

#include "app/window/commands.h"
#include "app/window/list_keys.h"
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

}  // namespace
}  // namespace ktv
