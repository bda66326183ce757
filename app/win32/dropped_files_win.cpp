// The file a drop hands to the window; see dropped_files_win.h.
#include "app/win32/dropped_files_win.h"

#include "app/user_files/utf8_wide_win.h"

namespace ktv::win32 {

std::optional<std::string> FirstDroppedFile(HDROP drop) {
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    if (length == 0) continue;
    std::wstring path(length + 1, L'\0');
    if (DragQueryFileW(drop, i, path.data(), length + 1) != length) continue;
    path.resize(length);
    // A path that cannot be read goes on: the list's reader says why.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    return WideToUtf8(path);
  }
  return std::nullopt;
}

}  // namespace ktv::win32
