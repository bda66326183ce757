// The keys of the results list and the search box. The list is outside the
// Tab order (edit box and button only); these keys reach it and leave it.
#include "app/window/list_keys.h"

namespace ktv {

bool OnListKey(Commands& commands, MainWindow& window, ListKey key) {
  switch (key) {
    case ListKey::Enter:
    case ListKey::Menu:
      // Never a search: Enter here is about the rows.
      commands.OpenDownloadMenu(window, MenuPlace::FocusedRow);
      return true;
    case ListKey::Up:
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
      if (window.RowCount() == 0) return false;
      window.FocusRow(0);
      return true;
  }
  return false;
}

int MenuAnchorRow(MainWindow& window) {
  int row = window.FocusedRow();
  if (row < 0) row = window.SelectedRow();
  return row < 0 ? 0 : row;
}

bool OnWindowKey(Commands& commands, MainWindow& window, WindowKey key) {
  switch (key) {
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
