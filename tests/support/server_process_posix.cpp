// ServerProcess on Linux: fork and exec of the Python server, stopped through
// /__quit or a signal.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/support/server_process.h"

namespace ktv::test {
namespace {

// KTV_PYTHON overrides everything; otherwise the bare name is left for execvp to search on PATH.
std::string PythonPath() {
  if (const char* env = std::getenv("KTV_PYTHON"); env && *env) return env;
  if (access("/usr/bin/python3", X_OK) == 0) return "/usr/bin/python3";
  return "python3";
}

}  // namespace

std::string HostPath(const std::string& unixPath) { return unixPath; }

bool UnderWine() { return false; }

std::string TempPath(const std::string& stem) {
  static std::atomic<int> counter{0};
  const char* dir = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp.
  std::string base = dir && *dir ? dir : "/tmp";
  auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  // The process id, a counter shared by all calls in this process and the clock together keep
  // names apart between test processes and between calls in one.
  return base + "/" + stem + "-" + std::to_string(getpid()) + "-" +
         std::to_string(counter++) + "-" + std::to_string(now % 1000000007);
}

bool ServerProcess::Spawn(const std::vector<std::string>& argv) {
  std::string python = PythonPath();
  std::vector<std::string> all = {python};
  all.insert(all.end(), argv.begin(), argv.end());
  std::vector<char*> cargv;
  // execvp takes mutable char pointers ending in a null pointer; these point into `all`, which the
  // child's copy of memory keeps alive until exec.
  for (auto& a : all) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  // The parent's id is taken before fork so the child can tell whether it has already been
  // orphaned.
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    // The server goes when the test program goes, even after a crash.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl ran, the death signal would never be sent; the reparented
    // child then sees another parent id and exits.
    if (getppid() != parent) _exit(127);
    execvp(cargv[0], cargv.data());
    // execvp returns only on failure; _exit skips the atexit handlers and stdio buffers copied
    // from the parent. Start notices the failure when Running turns false.
    _exit(127);
  }
  child_ = pid;
  return true;
}

bool ServerProcess::Running() {
  if (child_ == 0) return false;
  int status = 0;
  // With WNOHANG a result of 0 means the child still runs; any other result means it was reaped or
  // is not a child of ours, so child_ is cleared and Kill signals nothing later.
  pid_t r = waitpid(static_cast<pid_t>(child_), &status, WNOHANG);
  if (r == 0) return true;
  child_ = 0;  // reaped (or not ours any more)
  return false;
}

bool ServerProcess::WaitExit(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Each Running call also reaps the child once it has exited.
  while (Running()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void ServerProcess::Kill() {
  // SIGKILL cannot be caught or ignored; Stop still calls WaitExit afterwards to reap the child.
  if (child_ != 0) kill(static_cast<pid_t>(child_), SIGKILL);
}

bool PortOpen(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A successful connect only shows that something listens; nothing is sent and the socket is
  // closed at once.
  bool open = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return open;
}

std::string RawExchange(int port, const std::string& request, int timeoutMs) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return {};
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string reply;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    std::size_t sent = 0;
    while (sent < request.size()) {
      // MSG_NOSIGNAL keeps a peer that has already closed from raising SIGPIPE, which would end
      // the whole test program. A failed send only stops sending; whatever the server already
      // answered is still read.
      ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buf[8192];
    for (;;) {
      // The time left is worked out again each round, so many short reads together still finish
      // within timeoutMs.
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                      deadline - std::chrono::steady_clock::now())
                      .count();
      if (left <= 0) break;
      pollfd p{fd, POLLIN, 0};
      // A poll timeout or error ends the read with whatever has arrived so far.
      if (poll(&p, 1, static_cast<int>(left)) <= 0) break;
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      // 0 means the server closed the connection, the normal end of an HTTP/1.0 reply.
      if (n <= 0) break;
      reply.append(buf, static_cast<std::size_t>(n));
    }
  }
  close(fd);
  return reply;
}

}  // namespace ktv::test
