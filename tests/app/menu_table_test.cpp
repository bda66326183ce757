// The menus' table: the items in their order with their separators, texts and
// shortcuts, and which are greyed or checked for a song-list state.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/window/menu_table.h"
#include "app/words/ui_texts.h"

namespace ktv {
namespace {

// A menu written as it reads: "-" for a separator, "text\tshortcut" for an item.
template <typename Items>
std::vector<std::string> Drawn(const Items& items) {
  // Each item adds one line, or two when a separator comes first. So the expected vectors below
  // read top to bottom as the menu is drawn.
  std::vector<std::string> lines;
  for (const auto& item : items) {
    if (item.separatorBefore) lines.push_back("-");
    std::string line(item.text.Utf8());
    // The requires-expression is checked at compile time. So item types with no shortcut member
    // still compile here and print only their text, while types with one get a tab and the
    // shortcut when it is set.
    if constexpr (requires { item.shortcut; }) {
      if (item.shortcut) line += "\t" + std::string(item.shortcut->Utf8());
    }
    lines.push_back(line);
  }
  return lines;
}

// Texts and choices are checked apart, because matching texts alone would not catch an item that
// triggers the wrong choice.
TEST(MenuTable, DownloadMenuReadsAsBefore) {
  EXPECT_EQ(Drawn(DownloadMenuItems()),
            (std::vector<std::string>{"网盘下载", "下载线路2", "-", "复制网盘下载地址",
                                      "复制下载线路2地址"}));
  std::vector<MenuChoice> choices;
  for (const DownloadMenuItem& item : DownloadMenuItems()) choices.push_back(item.choice);
  EXPECT_EQ(choices, (std::vector<MenuChoice>{MenuChoice::NetDisk, MenuChoice::Line2,
                                              MenuChoice::CopyNetDisk, MenuChoice::CopyLine2}));
}

// Seven distinct choices in table order: a dropped, doubled or reordered item fails here, even if
// the drawn texts still read the same.
TEST(MenuTable, ListMenuReadsAsBeforeEveryChoiceOnce) {
  EXPECT_EQ(Drawn(ListMenuItems()),
            (std::vector<std::string>{"打开歌单…\tCtrl+O", "每首只取第一个结果", "-",
                                      "复制没有找到的歌名", "重试失败的歌名", "选择未打开的行",
                                      "-", "导出列表…\tCtrl+S", "-", "改写没有找到的歌名"}));
  std::vector<ListMenuChoice> choices;
  for (const ListMenuItem& item : ListMenuItems()) choices.push_back(item.choice);
  EXPECT_EQ(choices,
            (std::vector<ListMenuChoice>{ListMenuChoice::OpenList, ListMenuChoice::FirstOnly,
                                         ListMenuChoice::CopyNotFound, ListMenuChoice::RetryFailed,
                                         ListMenuChoice::SelectNotOpened, ListMenuChoice::Export,
                                         ListMenuChoice::Forgiving}));
  EXPECT_FALSE(ListMenuItems().front().separatorBefore);  // no separator at the top
}

// Per state: which items are enabled and which checked, in table order.
TEST(MenuTable, ListMenuGreysAndChecksAsTheStateSays) {
  // Both vectors have seven entries, one per item in ListMenuItems order: OpenList, FirstOnly,
  // CopyNotFound, RetryFailed, SelectNotOpened, Export, Forgiving.
  struct Case {
    const char* name;
    ListMenuState state;
    std::vector<bool> enabled;
    std::vector<bool> checked;
  };
  // The defaults case shows only Forgiving checked, so setting firstOnly true and forgiving false
  // flips both check marks at once.
  ListMenuState everything;
  everything.firstOnly = true;
  everything.forgiving = false;
  everything.canCopyNotFound = everything.canRetryFailed = true;
  everything.canSelectNotOpened = everything.canExport = true;
  ListMenuState retryOnly;
  retryOnly.canRetryFailed = true;
  ListMenuState exportOnly;
  exportOnly.canExport = true;
  exportOnly.forgiving = false;
  // In all four cases entries 0, 1 and 6 (OpenList, FirstOnly, Forgiving) are enabled, whatever
  // the state. Only the four can… flags grey the others: for example, retryOnly enables just entry
  // 3 besides those.
  const Case cases[] = {
      {"nothing to act on (the defaults)", ListMenuState{},
       {true, true, false, false, false, false, true},
       {false, false, false, false, false, false, true}},
      {"everything offered, checks flipped", everything,
       {true, true, true, true, true, true, true},
       {false, true, false, false, false, false, false}},
      {"only a retry", retryOnly, {true, true, false, true, false, false, true},
       {false, false, false, false, false, false, true}},
      {"only the export", exportOnly, {true, true, false, false, false, true, true},
       {false, false, false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<bool> enabled, checked;
    for (const ListMenuItem& item : ListMenuItems()) {
      enabled.push_back(ItemEnabled(item, c.state));
      checked.push_back(ItemChecked(item, c.state));
    }
    EXPECT_EQ(enabled, c.enabled);
    EXPECT_EQ(checked, c.checked);
  }
  // Only FirstOnly and Forgiving are check items, which matches the checked columns above: only
  // entries 1 and 6 are ever true.
  std::set<ListMenuChoice> checkItems;
  for (const ListMenuItem& item : ListMenuItems()) {
    if (IsCheckItem(item)) checkItems.insert(item.choice);
  }
  EXPECT_EQ(checkItems, (std::set<ListMenuChoice>{ListMenuChoice::FirstOnly,
                                                  ListMenuChoice::Forgiving}));
}

}  // namespace
}  // namespace ktv
