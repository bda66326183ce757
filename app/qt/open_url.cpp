// LaunchOpener: hands a URL to xdg-open without a shell and hears whether it
// failed.
#include <errno.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/qt/qt_window.h"

namespace ktv::qt {
namespace {

constexpr char kOpener[] = "xdg-open";
// Exit codes of the go-between for what the opener itself cannot say.
constexpr int kNotStarted = 127;
constexpr int kLost = 125;

// The opener's path, looked up before forking: the forked side may only make
// async-signal-safe calls, and a PATH search is not one. Empty when none.
std::string FindInPath(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
  for (;;) {
    const std::size_t colon = rest.find(':');
    const std::string_view dir = rest.substr(0, colon);
    std::string candidate = std::string(dir.empty() ? "." : dir) + "/" + std::string(name);
    struct stat info {};
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (colon == std::string_view::npos) return {};
    rest.remove_prefix(colon + 1);
  }
}

long long MillisecondsSince(const timespec& start) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1000LL + (now.tv_nsec - start.tv_nsec) / 1'000'000;
}

// The go-between, in the forked child: starts the opener as its own child and
// exits with the opener's exit status if it ends within `waitMs`, or with 0
// once that time is up (the opener, still running, then passes to init, so
// nothing is left for us to reap). Async-signal-safe calls only.
[[noreturn]] void StartAndJudge(const char* program, char* const argv[], long long waitMs) {
  const pid_t opener = fork();
  if (opener < 0) _exit(kNotStarted);
  if (opener == 0) {
    close_range(3, ~0U, 0);  // the browser gets none of our sockets
    execv(program, argv);
    _exit(kNotStarted);
  }
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    int status = 0;
    const pid_t ended = waitpid(opener, &status, WNOHANG);
    if (ended == opener) _exit(WIFEXITED(status) ? WEXITSTATUS(status) : kLost);
    if (ended < 0 && errno != EINTR) _exit(kLost);
    if (MillisecondsSince(start) >= waitMs) _exit(0);
    const timespec pause{0, 10'000'000};
    nanosleep(&pause, nullptr);
  }
}

}  // namespace

bool LaunchOpener(const QString& url, std::chrono::milliseconds verdictAfter) {
  const std::string program = FindInPath(kOpener);
  if (program.empty()) return false;
  std::string name = kOpener;
  QByteArray utf8 = url.toUtf8();
  char* const argv[] = {name.data(), utf8.data(), nullptr};
  const pid_t judge = fork();
  if (judge < 0) return false;
  if (judge == 0) StartAndJudge(program.c_str(), argv, verdictAfter.count());
  int status = 0;
  while (waitpid(judge, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace ktv::qt
