// The launcher's hand-over to the window program: execv, so the process (and
// its ID, which whoever started it may be watching) stays the same.
#include "app/launch/window_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/words/ui_texts.h"

namespace ktv::launch {
namespace {

// The launcher's own file, links resolved; empty when it cannot be read.
std::string OwnPath() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(n));
  return path;
}

}  // namespace

std::vector<std::string> WindowProgramPlaces(std::string_view launcherPath,
                                             std::string_view privateFolder) {
  const std::size_t slash = launcherPath.rfind('/');
  const std::string folder(launcherPath.substr(0, slash == std::string_view::npos ? 0 : slash + 1));
  std::vector<std::string> places{folder + std::string(kWindowProgramName)};
  if (!privateFolder.empty()) {
    const std::filesystem::path inPrivate =
        std::filesystem::path(folder) / privateFolder / kWindowProgramName;
    places.push_back(inPrivate.lexically_normal().string());
  }
  return places;
}

int RunWindowProgram(int argc, char** argv) {
  const std::string self = OwnPath();
  if (self.empty()) {
    const std::string why = std::string("/proc/self/exe: ") + std::strerror(errno);
    std::fprintf(stderr, "ktvfinder: %s\n", ui::FillUtf8(ui::kNoWindowProgram, why).c_str());
    return 127;
  }
  const std::vector<std::string> places = WindowProgramPlaces(self, KTVFINDER_WINDOW_FOLDER);
  std::string tried;
  for (const std::string& place : places) {
    // Started with no arguments at all, the window program still gets a name.
    char* const named[] = {const_cast<char*>(place.c_str()), nullptr};
    execv(place.c_str(), argc > 0 ? argv : named);
    const int error = errno;
    if (error != ENOENT && error != ENOTDIR) {
      std::fprintf(stderr, "ktvfinder: %s\n",
                   ui::FillUtf8(ui::kWindowProgramFailed, place, std::strerror(error)).c_str());
      return 126;
    }
    if (!tried.empty()) tried += ui::kPlacesJoin.Utf8();
    tried += place;
  }
  std::fprintf(stderr, "ktvfinder: %s\n", ui::FillUtf8(ui::kNoWindowProgram, tried).c_str());
  return 127;
}

}  // namespace ktv::launch
