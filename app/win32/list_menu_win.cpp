// The song-list popup menu; see list_menu_win.h.
#include "app/win32/list_menu_win.h"

#include <string>

#include "app/win32/resource.h"
#include "app/win32/wide_text.h"
#include "app/words/ui_texts.h"

namespace ktv::win32 {
namespace {

// Command ids follow the choices, so one offset turns one into the other.
UINT IdOf(ListMenuChoice choice) { return IDM_LIST_FIRST_ITEM + static_cast<UINT>(choice); }

// A shortcut goes after a tab: the menu sets it flush right, as Windows does.
bool Append(HMENU menu, ListMenuChoice choice, bool enabled, const Text& text,
            const Text* shortcut = nullptr, bool checked = false) {
  // The item's label is the text alone, or "text\tshortcut" when a shortcut is given.
  std::wstring wide = ToWide(text);
  if (shortcut) {
    wide += L'\t';
    wide += ToWide(*shortcut);
  }
  // Every item carries an explicit check state; only FirstOnly and Forgiving pass one from the
  // state, so the others always appear unchecked.
  const UINT flags = MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED) |
                     (checked ? MF_CHECKED : MF_UNCHECKED);
  // False when AppendMenuW fails, which ends the caller's && chain at this item.
  return AppendMenuW(menu, flags, IdOf(choice), wide.c_str()) != 0;
}

}  // namespace

MenuHandle MakeListMenu(const ListMenuState& state) {
  MenuHandle menu(CreatePopupMenu());
  if (!menu) return nullptr;
  HMENU m = menu.get();
  // Items and separators are appended in this order, which is the menu's order on screen; && stops
  // at the first append that fails, so no later item is added.
  const bool ok =
      Append(m, ListMenuChoice::OpenList, true, ui::kOpenList, &ui::kOpenListShortcut.Gbk()) &&
      Append(m, ListMenuChoice::FirstOnly, true, ui::kListFirstOnly, nullptr, state.firstOnly) &&
      AppendMenuW(m, MF_SEPARATOR, 0, nullptr) &&
      Append(m, ListMenuChoice::CopyNotFound, state.canCopyNotFound, ui::kCopyNotFound) &&
      Append(m, ListMenuChoice::RetryFailed, state.canRetryFailed, ui::kRetryFailed) &&
      Append(m, ListMenuChoice::SelectNotOpened, state.canSelectNotOpened, ui::kSelectNotOpened) &&
      AppendMenuW(m, MF_SEPARATOR, 0, nullptr) &&
      Append(m, ListMenuChoice::Export, state.canExport, ui::kExportList,
             &ui::kExportShortcut.Gbk()) &&
      AppendMenuW(m, MF_SEPARATOR, 0, nullptr) &&
      Append(m, ListMenuChoice::Forgiving, true, ui::kForgiving, nullptr, state.forgiving);
  // On failure, menu goes out of scope here and the partly filled popup is destroyed with it; the
  // caller gets null instead.
  return ok ? std::move(menu) : nullptr;
}

ListMenuChoice ListMenuChoiceOf(UINT_PTR id) {
  const UINT_PTR first = IdOf(ListMenuChoice::OpenList);
  const UINT_PTR last = IdOf(ListMenuChoice::Forgiving);
  // Any id below OpenList's or above Forgiving's maps to None.
  if (id < first || id > last) return ListMenuChoice::None;
  // This reverses IdOf: IDM_LIST_FIRST_ITEM + 3 becomes the choice whose value is 3.
  return static_cast<ListMenuChoice>(id - IDM_LIST_FIRST_ITEM);
}

}  // namespace ktv::win32
