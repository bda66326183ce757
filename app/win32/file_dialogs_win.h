// The song list's file dialogs on Windows: the common Open and Save As
// dialogs, paths handed back as UTF-8.
#pragma once

#include <windows.h>

#include <string>

namespace ktv::win32 {

enum class FileDialog {
  // "打开歌单": a list file (.txt .csv .tsv .lst) or any file.
  OpenList,
  // "导出列表": CSV (the default), TSV or the titles as text. A name typed
  // without an extension gets the chosen type's; an existing file is
  // replaced only when the user says so.
  Export,
};

// The chosen path, UTF-8; empty when cancelled.
std::string AskFile(HWND owner, FileDialog which);

}  // namespace ktv::win32
