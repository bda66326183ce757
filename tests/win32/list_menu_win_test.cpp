// The song-list menu as Windows builds it: its items in ListMenuChoice order,
// the shortcuts beside their items, the check and the greyed items as the
// state says, and the command ids read back as choices.
#include "app/win32/menus_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/win32/wide_text.h"
#include "app/words/ui_texts.h"

namespace ktv::win32 {
namespace {

// What one menu item reads back as: a separator flag, its command id, its text, and whether it is
// checked or greyed.
struct Item {
  bool separator = false;
  UINT id = 0;
  std::wstring text;
  bool checked = false;
  bool greyed = false;
};

// Reads every item of `menu` by position, in order, separators included. Text longer than the
// 128-character buffer comes back cut short, and a failed read only fails the test while still
// adding the item.
std::vector<Item> ItemsOf(HMENU menu) {
  std::vector<Item> items;
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    wchar_t text[128] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING;
    info.dwTypeData = text;
    // The buffer's room in wide characters, which GetMenuItemInfoW needs alongside `dwTypeData`
    // for MIIM_STRING.
    info.cch = 128;
    EXPECT_TRUE(GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info));
    Item item;
    item.separator = (info.fType & MFT_SEPARATOR) != 0;
    item.id = info.wID;
    item.text = text;
    item.checked = (info.fState & MFS_CHECKED) != 0;
    item.greyed = (info.fState & MFS_GRAYED) != 0;
    items.push_back(item);
  }
  return items;
}

TEST(ListMenuWinTest, ItemsFollowTheChoicesWithShortcutsChecksAndGreying) {
  struct Case {
    const char* name;
    ListMenuState state;
  };
  // `firstOnly` and `forgiving` are set differently, so the check is known to follow each flag on
  // its own item and not the other's.
  ListMenuState everything;
  everything.firstOnly = true;
  everything.forgiving = false;
  everything.canCopyNotFound = everything.canRetryFailed = true;
  everything.canSelectNotOpened = everything.canExport = true;
  // Apart from `canRetryFailed`, all fields keep the defaults of `ListMenuState{}`.
  ListMenuState someOf;
  someOf.canRetryFailed = true;
  const Case cases[] = {{"nothing to act on", ListMenuState{}},
                        {"everything offered", everything},
                        {"only a retry", someOf}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MenuHandle menu = MakeListMenu(c.state);
    ASSERT_TRUE(menu);
    std::vector<Item> items = ItemsOf(menu.get());
    std::vector<Item> chosen;  // the items without their separators
    for (const Item& item : items) {
      if (!item.separator) chosen.push_back(item);
    }
    // The count of seven holds in every case, because an item that cannot be used is greyed, not
    // left out.
    ASSERT_EQ(chosen.size(), 7u);
    // Separators may only stand between items, never at either end.
    EXPECT_FALSE(items.front().separator);
    EXPECT_FALSE(items.back().separator);

    struct Want {
      ListMenuChoice choice;
      std::wstring text;
      bool enabled;
    };
    // The items in expected order. Only OpenList and Export show a shortcut, after a tab.
    // OpenList, FirstOnly and Forgiving are always enabled; the rest follow their `can...` flag.
    const Want want[] = {
        {ListMenuChoice::OpenList, ToWide(ui::kOpenList) + L"\t" + ToWide(ui::kOpenListShortcut),
         true},
        {ListMenuChoice::FirstOnly, ToWide(ui::kListFirstOnly), true},
        {ListMenuChoice::CopyNotFound, ToWide(ui::kCopyNotFound), c.state.canCopyNotFound},
        {ListMenuChoice::RetryFailed, ToWide(ui::kRetryFailed), c.state.canRetryFailed},
        {ListMenuChoice::SelectNotOpened, ToWide(ui::kSelectNotOpened),
         c.state.canSelectNotOpened},
        {ListMenuChoice::Export, ToWide(ui::kExportList) + L"\t" + ToWide(ui::kExportShortcut),
         c.state.canExport},
        {ListMenuChoice::Forgiving, ToWide(ui::kForgiving), true},
    };
    for (std::size_t i = 0; i < chosen.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(ListMenuChoiceOf(chosen[i].id), want[i].choice);
      EXPECT_EQ(chosen[i].text, want[i].text);
      EXPECT_EQ(chosen[i].greyed, !want[i].enabled);
      // Only FirstOnly and Forgiving can be checked, each when its flag in the state is set.
      EXPECT_EQ(chosen[i].checked,
                (want[i].choice == ListMenuChoice::FirstOnly && c.state.firstOnly) ||
                    (want[i].choice == ListMenuChoice::Forgiving && c.state.forgiving));
    }
  }
}

TEST(ListMenuWinTest, DismissedOrStrangeIdsChooseNothing) {
  EXPECT_EQ(ListMenuChoiceOf(0), ListMenuChoice::None);  // TrackPopupMenu: dismissed
  const MenuHandle menu = MakeListMenu(ListMenuState{});
  ASSERT_TRUE(menu);
  // The largest id in the menu, so `most + 1` lies past every id it holds.
  UINT most = 0;
  for (const Item& item : ItemsOf(menu.get())) most = item.id > most ? item.id : most;
  EXPECT_EQ(ListMenuChoiceOf(most + 1), ListMenuChoice::None);
  EXPECT_EQ(ListMenuChoiceOf(204), ListMenuChoice::None);  // the download menu's
}

}  // namespace
}  // namespace ktv::win32
