// Files dropped on the window: the first path that is not a folder is taken,
// as UTF-8, whatever its characters; a drop of folders alone gives nothing.
#include "app/win32/dropped_files_win.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>  // DROPFILES

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/user_files/utf8_wide_win.h"

namespace ktv::win32 {
namespace {

// A drop as Explorer hands it over: DROPFILES, then the wide paths, each
// ended by a zero, and one more zero. The handle is freed by DropHandle.
HDROP MakeDrop(const std::vector<std::wstring>& paths) {
  std::wstring names;
  for (const std::wstring& path : paths) {
    names += path;
    names += L'\0';
  }
  names += L'\0';
  if (paths.empty()) names += L'\0';  // the list's end still after an empty name
  const std::size_t bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  if (!memory) return nullptr;
  auto* head = static_cast<DROPFILES*>(GlobalLock(memory));
  head->pFiles = sizeof(DROPFILES);
  head->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(head) + sizeof(DROPFILES), names.data(),
              names.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

class DroppedFilesWinTest : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    dir_ = std::wstring(temp) + L"ktv_drop_" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(dir_.c_str(), nullptr));
    folder_ = dir_ + L"\\folder";
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
    file_ = dir_ + L"\\\x6B4C\x5355 list.txt";  // 歌单 list.txt
    HANDLE h = CreateFileW(file_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
  }
  void TearDown() override {
    DeleteFileW(file_.c_str());
    RemoveDirectoryW(folder_.c_str());
    RemoveDirectoryW(dir_.c_str());
  }
  std::wstring dir_, folder_, file_;
};

TEST_F(DroppedFilesWinTest, TakesTheFirstPathThatIsNotAFolder) {
  const std::wstring missing = dir_ + L"\\gone.txt";
  struct Case {
    const char* name;
    std::vector<std::wstring> paths;
    std::optional<std::wstring> want;
  };
  const Case cases[] = {
      {"one file, Chinese in its name", {file_}, file_},
      {"a folder before the file", {folder_, file_}, file_},
      {"only a folder", {folder_}, std::nullopt},
      {"nothing at all", {}, std::nullopt},
      // The list's reader says why it cannot be read.
      {"a path that is gone goes on", {missing, file_}, missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DropHandle drop(MakeDrop(c.paths));
    ASSERT_NE(drop.get(), nullptr);
    const std::optional<std::string> got = FirstDroppedFile(drop.get());
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_EQ(*got, WideToUtf8(*c.want));
    }
  }
}

}  // namespace
}  // namespace ktv::win32
