// The songs whose download page the tool opened or whose address it copied:
// id and title, newest first, kept in a small UTF-8 file ("opened", beside
// the history) so that a list can mark them on any later run.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "text/text.h"

namespace ktv {

inline constexpr char kOpenedFileName[] = "opened";
inline constexpr std::size_t kMostOpenedSongs = 10000;
// Past this the file is not read at all: 10,000 songs are well under it.
inline constexpr std::size_t kMostOpenedFileBytes = 4 * 1024 * 1024;
// The first line of every such file: a file of that name that does not
// start so is not the tool's and is never read, rewritten or removed.
inline constexpr char kOpenedMark[] = "# ktvfinder opened songs";

class OpenedSongs {
 public:
  // An empty path keeps the songs in memory only.
  explicit OpenedSongs(std::string path = {}) : path_(std::move(path)) {}
  // The opened songs of a run, kept with the history: on, the songs in
  // `path`, read now; off, nothing is read, kept or written, and the tool's
  // own file at `path` (when given) is removed.
  static OpenedSongs ForRun(bool enabled, const std::string& path);
  static OpenedSongs Off();
  bool Enabled() const { return enabled_; }

  // Reads the file: a damaged, huge or missing one gives no songs; lines
  // that are not "id TAB title" in UTF-8 are skipped.
  void Load();
  bool Contains(const Text& id) const;
  // Puts these songs first (GBK ids and titles; an id seen before moves up),
  // keeps the newest kMostOpenedSongs, and writes the file once.
  void Add(const std::vector<std::pair<Text, Text>>& songs);
  std::size_t Count() const { return songs_.size(); }

 private:
  // Keeps the first song of each id among `songs`, in their order, at most
  // kMostOpenedSongs of them, as this run's songs.
  void Keep(std::vector<std::pair<Text, Text>> songs);
  void Save() const;

  std::string path_;
  bool enabled_ = true;
  std::vector<std::pair<Text, Text>> songs_;  // newest first
  // The ids of songs_, sorted: a hash set's code would cost the Windows exe
  // some 3 KB, and the list is rebuilt only when the file is read or written.
  std::vector<std::string> ids_;
};

}  // namespace ktv
