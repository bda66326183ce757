// The few file operations the settings and the recent searches need: the
// per-user configuration folder, reading a small file whole, and replacing a
// file so that a crash at any moment leaves the old contents or the new.
// Paths are UTF-8 on every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ktv {

// The folder this tool keeps its files in: $XDG_CONFIG_HOME/ktvfinder (else
// ~/.config/ktvfinder) on Linux; on Windows the exe's own folder when a file
// ktvfinder.conf sits beside the exe (portable use), else %APPDATA%\KTV Finder.
// Empty when the system names no such place. Not created here.
std::string UserConfigFolder();

// The folder part of `path` ("" when it has none) and the separator to join with.
std::string FolderOf(const std::string& path);
std::string JoinPath(const std::string& folder, std::string_view name);

// A name beside `path` for the temporary a replacement writes first: unique
// per process (`processId`) and per call, so two instances never share one.
std::string TemporaryPathFor(const std::string& path, unsigned long processId);

// The whole contents of a regular file of at most `maxBytes`; nullopt when it
// is missing, not a regular file, unreadable or larger (*tooLarge, when
// given, then says whether it was larger).
std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t maxBytes,
                                         bool* tooLarge = nullptr);
// The first `maxBytes` bytes of a regular file, all of it when it is no
// larger; nullopt when it is missing, not a regular file or unreadable.
// *cut, when given, says whether more followed.
std::optional<std::string> ReadFileStart(const std::string& path, std::size_t maxBytes,
                                         bool* cut = nullptr);
// Standard input to its end, as bytes, when it is at most `maxBytes`; as
// ReadSmallFile otherwise. Nothing is read past maxBytes + 1.
std::optional<std::string> ReadStandardInput(std::size_t maxBytes, bool* tooLarge = nullptr);

// Where a replacement stops early; anything but None is a test hook that
// plays a crash at that step and leaves the temporary file behind.
enum class WriteStop { None, HalfWritten, AfterWrite, AfterFlush, BeforeRename };

// Whose file a replacement writes. The tool's own: its folder is made when
// missing, and the file is private (0600). One the user named (an export):
// its folder must be there already, a new file gets the mode the user's
// umask gives, and a replaced file keeps the mode it had.
enum class FileOwner { Tool, User };

// Why a replacement failed, for words of the tool's own: what went wrong,
// and the system's text for it (empty when the tool itself found it).
enum class WriteFailure { Other, NoFolder, NoPermission, DiskFull, ReadOnly, NotRegularFile };
struct WriteTrouble {
  WriteFailure kind = WriteFailure::Other;
  std::string system;
};
// What the platforms' replacements say when they refuse by themselves: false.
inline bool RefuseReplacement(std::string* reason, const std::string& what,
                              WriteTrouble* trouble, WriteFailure kind) {
  if (reason) *reason = what;
  if (trouble) *trouble = WriteTrouble{kind, {}};
  return false;
}

// Writes `bytes` to a temporary file in the folder of `path`, flushes it to
// the disk, and renames it over `path`. A symbolic link at `path` stays: the
// file it leads to is the one replaced, in that file's folder. Something at
// `path` that is not a regular file (a folder, a FIFO, a device) is refused,
// never replaced. False (with *reason, when given) on any failure, the old
// file then being untouched.
bool ReplaceFileContents(const std::string& path, std::string_view bytes,
                         std::string* reason = nullptr, WriteStop stop = WriteStop::None,
                         FileOwner owner = FileOwner::Tool, WriteTrouble* trouble = nullptr);

// An exclusive lock on the file at `path` (created, with its folder, when
// missing), for a read-modify-write that another run may do at the same
// moment. Waits up to `waitMs` for a run that holds it; held() is false when
// it could not be had, with reason() saying why. Let go when it goes out of
// scope (or the process ends). The file itself stays, empty.
class FileLock {
 public:
  explicit FileLock(const std::string& path, int waitMs = 10000);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return held_; }
  const std::string& reason() const { return reason_; }

 private:
  std::intptr_t handle_ = -1;  // the platform's descriptor or handle
  bool held_ = false;
  std::string reason_;
};

// True when anything (a file, a folder, ...) is at `path`; a symbolic link
// counts as what it leads to.
bool PathExists(const std::string& path);
// True when a folder is at `path` (a symbolic link counting as what it leads
// to): why a file that cannot be read was not read, for its message.
bool IsFolder(const std::string& path);

// Removes a file; true when it is gone afterwards (or never was there).
bool RemoveFile(const std::string& path);

}  // namespace ktv
