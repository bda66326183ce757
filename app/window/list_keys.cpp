// The keys of the results list and the search box. The list is outside the
// Tab order (edit box and button only); these keys reach it and leave it.
#include "app/window/list_keys.h"

namespace ktv {
namespace {

// Both Esc presses are reused by every map that takes Esc; since a press matches only when key and
// modifiers are exactly equal, Ctrl+Esc or Esc with Alt or Meta matches none of them.
constexpr KeyPress kEsc{Key::Escape, 0};
constexpr KeyPress kShiftEsc{Key::Escape, kShift};

constexpr KeyBinding<ListKey> kListKeys[] = {
    {{Key::Enter, 0}, ListKey::Enter},      {{Key::Menu, 0}, ListKey::Menu},
    {{Key::F10, kShift}, ListKey::Menu},    {{Key::Up, 0}, ListKey::Up},
    {kEsc, ListKey::Escape},                {kShiftEsc, ListKey::Escape},
    {{Key::A, kCtrl}, ListKey::SelectAll},  {{Key::C, kCtrl}, ListKey::Copy},
    {{Key::Insert, kCtrl}, ListKey::Copy},
};
constexpr KeyBinding<SearchBoxKey> kSearchBoxKeys[] = {
    {{Key::Down, 0}, SearchBoxKey::Down},
    {{Key::PageDown, 0}, SearchBoxKey::PageDown},
};
// The window-wide map, which WindowKeyBindings also hands out whole for toolkits that register
// shortcuts.
constexpr KeyBinding<WindowKey> kWindowKeys[] = {
    {kEsc, WindowKey::Escape},
    {kShiftEsc, WindowKey::Escape},
    {{Key::O, kCtrl}, WindowKey::OpenList},
    {{Key::S, kCtrl}, WindowKey::Export},
};
constexpr KeyBinding<DropDownKey> kDropDownKeys[] = {
    {{Key::Up, 0}, DropDownKey::Up},         {{Key::Down, 0}, DropDownKey::Down},
    {{Key::Enter, 0}, DropDownKey::Enter},   {kEsc, DropDownKey::Escape},
    {kShiftEsc, DropDownKey::Escape},        {{Key::Delete, 0}, DropDownKey::Delete},
};

// Linear scan in table order: the first binding equal to the press wins, so a duplicate press
// further down a table is never reached, and extra modifiers (Ctrl+Shift+O) match nothing.
template <typename Action, std::size_t N>
std::optional<Action> Lookup(const KeyBinding<Action> (&map)[N], KeyPress press) {
  for (const KeyBinding<Action>& binding : map) {
    if (binding.press == press) return binding.action;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ListKey> ListKeyOf(KeyPress press) { return Lookup(kListKeys, press); }
std::optional<SearchBoxKey> SearchBoxKeyOf(KeyPress press) { return Lookup(kSearchBoxKeys, press); }
std::optional<WindowKey> WindowKeyOf(KeyPress press) { return Lookup(kWindowKeys, press); }
std::optional<DropDownKey> DropDownKeyOf(KeyPress press) { return Lookup(kDropDownKeys, press); }
std::span<const KeyBinding<WindowKey>> WindowKeyBindings() { return kWindowKeys; }

bool OnListKey(Commands& commands, MainWindow& window, ListKey key) {
  switch (key) {
    case ListKey::Enter:
    case ListKey::Menu:
      // Never a search: Enter here is about the rows.
      commands.OpenDownloadMenu(window, MenuPlace::FocusedRow);
      return true;
    case ListKey::Up:
      // Only the first row, or no focused row at all (-1), sends the focus up; on a lower row the
      // list moves its own focus.
      if (window.FocusedRow() > 0) return false;
      window.FocusSearchBox();
      return true;
    case ListKey::Escape:
      // Esc first cancels a request that runs; with none it leaves the list.
      if (!commands.OnEscapePressed(window)) window.FocusSearchBox();
      return true;
    case ListKey::SelectAll:
      window.SelectAllRows();
      return true;
    case ListKey::Copy: {
      // With nothing selected TitlesText yields empty text, and the clipboard is left as it was.
      const Text text = commands.SelectedTitlesText(window);
      if (!text.empty()) window.CopyToClipboard(text);
      return true;
    }
  }
  return false;
}

bool OnSearchBoxKey(MainWindow& window, SearchBoxKey key) {
  switch (key) {
    case SearchBoxKey::Down:
    case SearchBoxKey::PageDown:
      // On an empty list the key is left to the box rather than focusing a row that does not
      // exist.
      if (window.RowCount() == 0) return false;
      window.FocusRow(0);
      return true;
  }
  return false;
}

int MenuAnchorRow(MainWindow& window) {
  // For example, no focus rectangle and rows 3 and 7 selected gives 3; neither gives 0, even when
  // the list has no rows.
  int row = window.FocusedRow();
  if (row < 0) row = window.SelectedRow();
  return row < 0 ? 0 : row;
}

bool OnWindowKey(Commands& commands, MainWindow& window, WindowKey key) {
  switch (key) {
    case WindowKey::Escape:
      // Unlike the list's Esc, the answer is ignored: the key counts as used even when no request
      // was running.
      commands.OnEscapePressed(window);
      return true;
    case WindowKey::OpenList:
      commands.OpenListFile(window);
      return true;
    case WindowKey::Export:
      commands.ExportList(window);
      return true;
  }
  return false;
}

}  // namespace ktv
