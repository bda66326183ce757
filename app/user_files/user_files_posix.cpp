// The per-user files on Linux: XDG's configuration folder, POSIX reads, and
// a replacement by write, fsync and rename in the same folder.
#include "app/user_files/user_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace ktv {
namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool Fail(std::string* reason, const std::string& what) {
  if (reason) *reason = what + ": " + std::strerror(errno);
  return false;
}

// The same, with errno's kind and text for the caller's own words.
bool Fail(std::string* reason, const std::string& what, WriteTrouble* trouble) {
  if (trouble) {
    const int error = errno;
    trouble->system = std::strerror(error);
    trouble->kind = error == EACCES || error == EPERM   ? WriteFailure::NoPermission
                    : error == ENOSPC || error == EDQUOT ? WriteFailure::DiskFull
                    : error == EROFS                     ? WriteFailure::ReadOnly
                                                         : WriteFailure::Other;
  }
  return Fail(reason, what);
}

// mkdir -p, for the folder of a file about to be written.
bool MakeFolders(const std::string& folder) {
  if (folder.empty()) return true;
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (!MakeFolders(FolderOf(folder))) return false;
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The file a symbolic link at `path` leads to, link after link (a dotfiles
// folder's link stays a link and its target gets the new contents); `path`
// itself when it is no link. A target that does not exist yet is where the
// file will be.
std::string FinalTarget(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) break;
    target.resize(static_cast<std::size_t>(n));
    path = target.front() == '/' ? target : JoinPath(FolderOf(path), target);
  }
  return path;
}

}  // namespace

std::string UserConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // XDG: a relative value is to be ignored.
  if (xdg && xdg[0] == '/') return JoinPath(xdg, "ktvfinder");
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return JoinPath(JoinPath(home, ".config"), "ktvfinder");
  return {};
}

namespace {

// What is left to read of `fd`, when it ends within `maxBytes` (*tooLarge,
// when given, says whether it went past).
std::optional<std::string> ReadToEnd(int fd, std::size_t maxBytes, bool* tooLarge) {
  std::string out;
  char buffer[4096];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return out;
    out.append(buffer, static_cast<std::size_t>(n));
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
  const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return std::nullopt;
  struct stat st {};
  // A FIFO or a device could block or never end: only regular files count.
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    if (tooLarge) *tooLarge = true;
    return std::nullopt;
  }
  return ReadToEnd(fd.get(), maxBytes, tooLarge);  // it may still grow while read
}

std::optional<std::string> ReadFileStart(const std::string& path, std::size_t maxBytes,
                                         bool* cut) {
  if (cut) *cut = false;
  const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::string out(maxBytes + 1, '\0');  // one byte more tells a longer file
  std::size_t got = 0;
  while (got < out.size()) {
    const ssize_t n = ::read(fd.get(), out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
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
  return ReadToEnd(STDIN_FILENO, maxBytes, tooLarge);
}

bool ReplaceFileContents(const std::string& linkOrPath, std::string_view bytes,
                         std::string* reason, WriteStop stop, FileOwner owner,
                         WriteTrouble* trouble) {
  const std::string path = FinalTarget(linkOrPath);
  // A rename would put a regular file in place of a FIFO or a device; a link
  // still here is one that loops or leads too far.
  struct stat st {};
  const bool there = ::lstat(path.c_str(), &st) == 0;
  if (there && !S_ISREG(st.st_mode)) {
    return RefuseReplacement(reason, path + " is not a regular file", trouble,
                             WriteFailure::NotRegularFile);
  }
  const std::string folder = FolderOf(path);
  if (owner == FileOwner::User) {
    struct stat dir {};
    if (!folder.empty() && (::stat(folder.c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode))) {
      return RefuseReplacement(reason, "the folder " + folder + " does not exist", trouble,
                    WriteFailure::NoFolder);
    }
  } else if (!MakeFolders(folder)) {
    return Fail(reason, "cannot create the folder " + folder, trouble);
  }
  const std::string temporary = TemporaryPathFor(path, static_cast<unsigned long>(::getpid()));
  // The user's file as the user's umask makes it, or as it was; the tool's private.
  const mode_t mode = owner == FileOwner::Tool ? 0600 : there ? (st.st_mode & 07777) : 0666;
  Fd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
  if (fd.get() < 0) return Fail(reason, "cannot create " + temporary, trouble);
  // open() takes the umask off; a replaced file keeps exactly its own mode.
  if (owner == FileOwner::User && there) ::fchmod(fd.get(), st.st_mode & 07777);
  if (stop == WriteStop::HalfWritten) {
    WriteAll(fd.get(), bytes.substr(0, bytes.size() / 2));
    return false;
  }
  const bool written = WriteAll(fd.get(), bytes);
  if (stop == WriteStop::AfterWrite) return false;
  const bool flushed = written && ::fsync(fd.get()) == 0;
  if (stop == WriteStop::AfterFlush) return false;
  const bool closed = fd.Close();
  if (!written || !flushed || !closed) {
    const bool ok = Fail(reason, "cannot write " + temporary, trouble);
    ::unlink(temporary.c_str());
    return ok;
  }
  if (stop == WriteStop::BeforeRename) return false;
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const bool ok = Fail(reason, "cannot replace " + path, trouble);
    ::unlink(temporary.c_str());
    return ok;
  }
  // The rename itself reaches the disk with the folder's entry.
  const Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return true;
}

FileLock::FileLock(const std::string& path, int waitMs) {
  if (!MakeFolders(FolderOf(path))) {
    reason_ = "cannot create the folder " + FolderOf(path) + ": " + std::strerror(errno);
    return;
  }
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    reason_ = "cannot open " + path + ": " + std::strerror(errno);
    return;
  }
  handle_ = fd;
  // Polled rather than blocked on: a lock held for ever must not hang the run.
  for (int waited = 0;; waited += 20) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      return;
    }
    if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= waitMs) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  reason_ = path + " is locked by another run";
}

FileLock::~FileLock() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));  // lets go of the lock too
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;  // through links: a dangling one leads nowhere
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

}  // namespace ktv
