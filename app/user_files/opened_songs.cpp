// The opened songs' file; see opened_songs.h.
#include "app/user_files/opened_songs.h"

namespace ktv {

OpenedSongs OpenedSongs::ForRun(bool enabled, const std::string& path) {
  OpenedSongs songs(path);
  songs.enabled_ = enabled;
  return songs;
}
OpenedSongs OpenedSongs::Off() { return ForRun(false, {}); }
void OpenedSongs::Load() {}
void OpenedSongs::Add(const std::vector<std::pair<Text, Text>>&) {}
void OpenedSongs::Save() const {}

}  // namespace ktv
