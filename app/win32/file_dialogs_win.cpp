// The common file dialogs for the song list; see file_dialogs_win.h.
#include "app/win32/file_dialogs_win.h"

#include <commdlg.h>

#include <cwchar>
#include <iterator>

#include "app/user_files/utf8_wide_win.h"
#include "app/win32/wide_text.h"
#include "app/words/ui_texts.h"

namespace ktv::win32 {
namespace {

struct FileType {
  const ui::UiText& name;
  const wchar_t* patterns;  // ";" between patterns, as the dialog reads them
};

const FileType kListTypes[] = {{ui::kListFiles, L"*.txt;*.csv;*.tsv;*.lst"},
                               {ui::kAllFiles, L"*.*"}};
const FileType kExportTypes[] = {
    {ui::kCsvFiles, L"*.csv"}, {ui::kTsvFiles, L"*.tsv"}, {ui::kTxtFiles, L"*.txt"}};

// Long paths come back whole; past this the dialog says the buffer is short
// and it counts as a cancel.
constexpr DWORD kPathChars = 32768;

}  // namespace

std::string AskFile(HWND owner, FileDialog which) {
  const bool save = which == FileDialog::Export;
  const FileType* const first = save ? kExportTypes : kListTypes;
  const FileType* const end = save ? std::end(kExportTypes) : std::end(kListTypes);
  // "name (patterns)\0patterns\0" for each type, then the closing "\0".
  std::wstring filter;
  for (const FileType* type = first; type != end; ++type) {
    filter += ToWide(type->name);
    filter += L" (";
    filter += type->patterns;
    filter += L")";
    filter += L'\0';
    filter += type->patterns;
    filter += L'\0';
  }
  filter += L'\0';
  std::wstring path(kPathChars, L'\0');
  const std::wstring caption = ToWide(save ? ui::kExportDialog : ui::kOpenListDialog);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = path.data();
  ofn.nMaxFile = kPathChars;
  ofn.lpstrTitle = caption.c_str();
  // The type picked in the dialog decides the extension a bare name gets.
  ofn.lpstrDefExt = save ? L"csv" : nullptr;
  // Without OFN_NOCHANGEDIR the dialog moves the process's current folder
  // to where the file was picked.
  ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
              (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  const BOOL chosen = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  if (!chosen) return {};
  path.resize(wcsnlen(path.c_str(), kPathChars));
  return WideToUtf8(path);
}

}  // namespace ktv::win32
