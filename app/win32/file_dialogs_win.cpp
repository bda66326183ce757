// The common file dialogs for the song list; see file_dialogs_win.h.
#include "app/win32/file_dialogs_win.h"

#include <commdlg.h>

#include <initializer_list>
#include <vector>

#include "app/user_files/utf8_wide_win.h"
#include "app/win32/wide_text.h"
#include "app/words/ui_texts.h"

namespace ktv::win32 {
namespace {

struct FileType {
  const ui::UiText& name;
  const wchar_t* patterns;  // ";" between patterns, as the dialog reads them
};

// "name (patterns)\0patterns\0" for each type, then the closing "\0".
std::wstring FilterOf(std::initializer_list<FileType> types) {
  std::wstring filter;
  for (const FileType& type : types) {
    filter += ToWide(type.name) + L" (" + type.patterns + L")";
    filter += L'\0';
    filter += type.patterns;
    filter += L'\0';
  }
  filter += L'\0';
  return filter;
}

// Long paths come back whole; past this the dialog says the buffer is short
// and it counts as a cancel.
constexpr DWORD kPathChars = 32768;

std::string Ask(HWND owner, const ui::UiText& title, const std::wstring& filter,
                const wchar_t* defaultExtension, bool save) {
  std::vector<wchar_t> path(kPathChars, L'\0');
  const std::wstring caption = ToWide(title);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = path.data();
  ofn.nMaxFile = kPathChars;
  ofn.lpstrTitle = caption.c_str();
  // The type picked in the dialog decides the extension a bare name gets.
  ofn.lpstrDefExt = defaultExtension;
  // Without OFN_NOCHANGEDIR the dialog moves the process's current folder
  // to where the file was picked.
  ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
              (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  const BOOL chosen = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  if (!chosen) return {};
  return WideToUtf8(std::wstring(path.data()));
}

}  // namespace

std::string AskListFileToOpen(HWND owner) {
  return Ask(owner, ui::kOpenListDialog,
             FilterOf({{ui::kListFiles, L"*.txt;*.csv;*.tsv;*.lst"}, {ui::kAllFiles, L"*.*"}}),
             nullptr, false);
}

std::string AskExportFile(HWND owner) {
  return Ask(owner, ui::kExportDialog,
             FilterOf({{ui::kCsvFiles, L"*.csv"}, {ui::kTsvFiles, L"*.tsv"}, {ui::kTxtFiles, L"*.txt"}}),
             L"csv", true);
}

}  // namespace ktv::win32
