// Times start -> window painted for programs on the X display in $DISPLAY:
// from just before fork to the first moment a pixel near the bottom-left
// corner of the program's first mapped top-level window is no longer black.
// The server must have a black root (Xvfb -br) and no window manager; the
// windows this times leave their background unset, so until the program
// paints, the window shows the black root. Measuring from outside needs no
// hook in the program, and the same clock and the same test hold for every
// program compared. Beside the wall-clock times it reports the CPU time the
// program's threads had used by the moment it painted (from the kernel's
// scheduler statistics, in nanoseconds), which a busy machine disturbs far
// less than the wall clock. Programs run in turn (A, B, A, B, ...) so that a busy
// moment of the machine falls on both alike; each is ended with SIGTERM once
// painted.
//
//   startup_timing <runs> <program A> [args...] -- <program B> [args...] [-- ...]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Program {
  std::vector<char*> argv;  // null-terminated
  std::vector<double> mappedMs, paintedMs, cpuMs;
};

struct Timing {
  bool ok = false;
  double mappedMs = 0, paintedMs = 0, cpuMs = 0;
};

// CPU time used so far by the threads of process `pid` still running, in ms.
double CpuMs(pid_t pid) {
  std::error_code error;
  double ns = 0;
  for (const auto& task : std::filesystem::directory_iterator(
           "/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream stat(task.path() / "schedstat");
    double onCpu = 0;
    if (stat >> onCpu) ns += onCpu;
  }
  return ns / 1e6;
}

template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// True once the pixel at (x, y) of `window` is something other than black.
bool Painted(xcb_connection_t* c, xcb_window_t window, int16_t x, int16_t y) {
  const XcbReply<xcb_get_image_reply_t> image(
      xcb_get_image_reply(
          c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, x, y, 1, 1, ~0u), nullptr),
      &std::free);
  if (!image) return false;
  const uint8_t* data = xcb_get_image_data(image.get());
  const int length = xcb_get_image_data_length(image.get());
  for (int i = 0; i < std::min(length, 3); ++i) {
    if (data[i] != 0) return true;
  }
  return false;
}

Timing RunOnce(xcb_connection_t* c, Program& program) {
  Timing timing;
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) return timing;
  if (pid == 0) {
    execvp(program.argv[0], program.argv.data());
    _exit(127);
  }
  const auto until = start + std::chrono::seconds(15);
  xcb_window_t window = XCB_NONE;
  int16_t x = 0, y = 0;
  while (Clock::now() < until) {
    if (window == XCB_NONE) {
      std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_poll_for_event(c),
                                                                        &std::free);
      if (!event) {
        if (xcb_connection_has_error(c)) break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        continue;
      }
      if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) continue;
      const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event.get());
      if (map->override_redirect) continue;
      window = map->window;
      timing.mappedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      const XcbReply<xcb_get_geometry_reply_t> geometry(
          xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
      if (!geometry) break;
      x = 3;
      y = static_cast<int16_t>(geometry->height - 4);
    }
    if (Painted(c, window, x, y)) {
      timing.paintedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      timing.cpuMs = CpuMs(pid);
      timing.ok = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  // Drop whatever the program's windows reported on their way out.
  while (xcb_generic_event_t* event = xcb_poll_for_event(c)) std::free(event);
  return timing;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void Print(const char* what, const std::vector<double>& ms) {
  std::printf("    %-7s median %7.1f ms  (%.1f .. %.1f)  runs:", what, Median(ms),
              *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()));
  for (const double m : ms) std::printf(" %.1f", m);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: startup_timing <runs> <program> [args...] [-- <program> [args...]]...\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  if (runs <= 0) {
    std::fprintf(stderr, "startup_timing: runs must be positive\n");
    return 2;
  }
  std::vector<Program> programs(1);
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      programs.emplace_back();
    } else {
      programs.back().argv.push_back(argv[i]);
    }
  }
  for (Program& p : programs) {
    if (p.argv.empty()) {
      std::fprintf(stderr, "startup_timing: an empty program\n");
      return 2;
    }
    p.argv.push_back(nullptr);
  }

  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "startup_timing: cannot open the display\n");
    return 1;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
  const xcb_window_t root = screens.data->root;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c);

  int code = 0;
  // One untimed run of each first, so every timed run finds the files cached.
  for (int run = -1; run < runs && code == 0; ++run) {
    for (Program& p : programs) {
      const Timing t = RunOnce(c, p);
      if (!t.ok) {
        std::fprintf(stderr, "startup_timing: %s showed no painted window\n", p.argv[0]);
        code = 1;
        break;
      }
      if (run >= 0) {
        p.mappedMs.push_back(t.mappedMs);
        p.paintedMs.push_back(t.paintedMs);
        p.cpuMs.push_back(t.cpuMs);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }
  if (code == 0) {
    std::printf("start -> window, %d runs each, in turn\n", runs);
    for (const Program& p : programs) {
      std::printf("  %s\n", p.argv[0]);
      Print("mapped", p.mappedMs);
      Print("painted", p.paintedMs);
      Print("cpu", p.cpuMs);
    }
    const Program& base = programs.front();
    for (std::size_t i = 1; i < programs.size(); ++i) {
      std::printf("  median over the first: painted %.2fx, cpu %.2fx  (%s)\n",
                  Median(programs[i].paintedMs) / Median(base.paintedMs),
                  Median(programs[i].cpuMs) / Median(base.cpuMs), programs[i].argv[0]);
    }
  }
  xcb_disconnect(c);
  return code;
}
