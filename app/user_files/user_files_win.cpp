// The per-user files on Windows: the exe's own folder when a settings file
// sits beside it (portable use), else %APPDATA%; wide-path reads, and a
// replacement by write, FlushFileBuffers and MoveFileEx in the same folder.
#include "app/user_files/user_files.h"

#include <windows.h>

#include <memory>
#include <string>

#include "app/user_files/settings_file.h"
#include "app/user_files/utf8_wide_win.h"

namespace ktv {
namespace {

struct HandleCloser {
  void operator()(HANDLE h) const {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};
using FileHandle = std::unique_ptr<void, HandleCloser>;

bool Fail(std::string* reason, const std::string& what) {
  if (reason) *reason = what + " (error " + std::to_string(GetLastError()) + ")";
  return false;
}

// The same, with the error's kind and number for the caller's own words.
bool Fail(std::string* reason, const std::string& what, WriteTrouble* trouble) {
  const DWORD error = GetLastError();
  if (trouble) {
    trouble->system = "error " + std::to_string(error);
    trouble->kind = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION
                        ? WriteFailure::NoPermission
                    : error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL
                        ? WriteFailure::DiskFull
                    : error == ERROR_WRITE_PROTECT ? WriteFailure::ReadOnly
                    : error == ERROR_PATH_NOT_FOUND ? WriteFailure::NoFolder
                                                    : WriteFailure::Other;
  }
  SetLastError(error);
  return Fail(reason, what);
}

bool MakeFolders(const std::string& folder) {
  if (folder.empty()) return true;
  const DWORD attributes = GetFileAttributesW(Utf8ToWide(folder).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const std::string parent = FolderOf(folder);
  if (parent != folder && !MakeFolders(parent)) return false;
  return CreateDirectoryW(Utf8ToWide(folder).c_str(), nullptr) != 0 ||
         GetLastError() == ERROR_ALREADY_EXISTS;
}

// The folder of the running exe; empty when Windows cannot say.
std::string ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD got = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (got == 0) return {};
    if (got < path.size()) {
      path.resize(got);
      return FolderOf(WideToUtf8(path));
    }
    // Cut short: a longer buffer, up to the longest path Windows has.
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
}

}  // namespace

std::string UserConfigFolder() {
  // Portable use: a settings file (even an empty one) beside the exe keeps
  // every file of the tool in that folder, and nothing goes to %APPDATA%.
  if (const std::string folder = ProgramFolder(); !folder.empty()) {
    const DWORD attributes =
        GetFileAttributesW(Utf8ToWide(JoinPath(folder, kSettingsFileName)).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      return folder;
    }
  }
  const DWORD size = GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  const DWORD got = GetEnvironmentVariableW(L"APPDATA", value.data(), size);
  if (got == 0 || got >= size) return {};
  value.resize(got);
  return JoinPath(WideToUtf8(value), "KTV Finder");
}

namespace {

// What is left to read of `handle`, when it ends within `maxBytes`
// (*tooLarge, when given, says whether it went past). A pipe whose writer has
// gone reads as its end.
std::optional<std::string> ReadToEnd(HANDLE handle, std::size_t maxBytes, bool* tooLarge) {
  std::string out;
  char buffer[4096];
  while (true) {
    DWORD n = 0;
    if (!ReadFile(handle, buffer, sizeof buffer, &n, nullptr)) {
      if (GetLastError() == ERROR_BROKEN_PIPE) return out;
      return std::nullopt;
    }
    if (n == 0) return out;
    out.append(buffer, n);
    if (out.size() > maxBytes) {
      if (tooLarge) *tooLarge = true;
      return std::nullopt;
    }
  }
}

}  // namespace

std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t maxBytes,
                                         bool* tooLarge) {
  if (tooLarge) *tooLarge = false;
  const FileHandle file(CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE || GetFileType(file.get()) != FILE_TYPE_DISK) {
    return std::nullopt;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) return std::nullopt;
  if (static_cast<unsigned long long>(size.QuadPart) > maxBytes) {
    if (tooLarge) *tooLarge = true;
    return std::nullopt;
  }
  return ReadToEnd(file.get(), maxBytes, tooLarge);  // it may still grow while read
}

std::optional<std::string> ReadFileStart(const std::string& path, std::size_t maxBytes,
                                         bool* cut) {
  if (cut) *cut = false;
  const FileHandle file(CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE || GetFileType(file.get()) != FILE_TYPE_DISK) {
    return std::nullopt;
  }
  std::string out(maxBytes + 1, '\0');  // one byte more tells a longer file
  std::size_t got = 0;
  while (got < out.size()) {
    const std::size_t left = out.size() - got;
    const std::size_t ask = left < (1u << 20) ? left : (1u << 20);
    DWORD n = 0;
    if (!ReadFile(file.get(), out.data() + got, static_cast<DWORD>(ask), &n, nullptr)) {
      return std::nullopt;
    }
    if (n == 0) break;
    got += n;
  }
  if (got > maxBytes) {
    if (cut) *cut = true;
    got = maxBytes;
  }
  out.resize(got);
  return out;
}

std::optional<std::string> ReadStandardInput(std::size_t maxBytes, bool* tooLarge) {
  if (tooLarge) *tooLarge = false;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return std::nullopt;
  return ReadToEnd(input, maxBytes, tooLarge);
}

namespace {

// The file a replacement of `path` writes: `path`, or through a symbolic link
// the file it leads to. Empty, with *reason, when something other than a
// regular file is there: a rename would put a file in place of a device, a
// pipe or a folder.
std::string TargetOf(const std::string& path, std::string* reason) {
  const std::wstring wide = Utf8ToWide(path);
  const FileHandle existing(CreateFileW(wide.c_str(), 0,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                        nullptr));
  if (existing.get() == INVALID_HANDLE_VALUE) return path;  // none yet, or the rename will say
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(existing.get()) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(existing.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    if (reason) *reason = path + " is not a regular file";
    return {};
  }
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return path;
  }
  // A link stays a link: its final file gets the new contents.
  std::wstring final(MAX_PATH, L'\0');
  for (int tries = 0; tries < 2; ++tries) {
    const DWORD got = GetFinalPathNameByHandleW(existing.get(), final.data(),
                                                static_cast<DWORD>(final.size()), 0);
    if (got == 0) break;
    if (got < final.size()) {
      final.resize(got);
      return WideToUtf8(final);
    }
    final.resize(got + 1);
  }
  return path;
}

}  // namespace

bool ReplaceFileContents(const std::string& linkOrPath, std::string_view bytes,
                         std::string* reason, WriteStop stop, FileOwner owner,
                         WriteTrouble* trouble) {
  const std::string path = TargetOf(linkOrPath, reason);
  if (path.empty()) {
    if (trouble) *trouble = WriteTrouble{WriteFailure::NotRegularFile, {}};
    return false;
  }
  const std::string folder = FolderOf(path);
  if (owner == FileOwner::User) {
    const DWORD attributes =
        folder.empty() ? FILE_ATTRIBUTE_DIRECTORY : GetFileAttributesW(Utf8ToWide(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      return RefuseReplacement(reason, "the folder " + folder + " does not exist", trouble,
                    WriteFailure::NoFolder);
    }
  } else if (!MakeFolders(folder)) {
    return Fail(reason, "cannot create the folder " + folder, trouble);
  }
  const std::string temporary = TemporaryPathFor(path, GetCurrentProcessId());
  const std::wstring wideTemporary = Utf8ToWide(temporary);
  FileHandle file(CreateFileW(wideTemporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) return Fail(reason, "cannot create " + temporary, trouble);
  auto write = [&](std::string_view part) {
    DWORD written = 0;
    return WriteFile(file.get(), part.data(), static_cast<DWORD>(part.size()), &written,
                     nullptr) != 0 &&
           written == part.size();
  };
  if (stop == WriteStop::HalfWritten) {
    write(bytes.substr(0, bytes.size() / 2));
    return false;
  }
  const bool written = write(bytes);
  if (stop == WriteStop::AfterWrite) return false;
  const bool flushed = written && FlushFileBuffers(file.get()) != 0;
  if (stop == WriteStop::AfterFlush) return false;
  file.reset();
  if (!written || !flushed) {
    const bool ok = Fail(reason, "cannot write " + temporary, trouble);
    DeleteFileW(wideTemporary.c_str());
    return ok;
  }
  if (stop == WriteStop::BeforeRename) return false;
  if (!MoveFileExW(wideTemporary.c_str(), Utf8ToWide(path).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const bool ok = Fail(reason, "cannot replace " + path, trouble);
    DeleteFileW(wideTemporary.c_str());
    return ok;
  }
  return true;
}

FileLock::FileLock(const std::string& path, int waitMs) {
  if (!MakeFolders(FolderOf(path))) {
    Fail(&reason_, "cannot create the folder " + FolderOf(path));
    return;
  }
  const HANDLE file = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    Fail(&reason_, "cannot open " + path);
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  // Polled rather than blocked on: a lock held for ever must not hang the run.
  for (int waited = 0;; waited += 20) {
    OVERLAPPED at{};
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
      held_ = true;
      return;
    }
    if (GetLastError() != ERROR_LOCK_VIOLATION || waited >= waitMs) break;
    Sleep(20);
  }
  reason_ = path + " is locked by another run";
}

FileLock::~FileLock() {
  // Closing the handle lets go of the lock too.
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool PathExists(const std::string& path) {
  return GetFileAttributesW(Utf8ToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Utf8ToWide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool RemoveFile(const std::string& path) {
  return DeleteFileW(Utf8ToWide(path).c_str()) != 0 || GetLastError() == ERROR_FILE_NOT_FOUND;
}

}  // namespace ktv
