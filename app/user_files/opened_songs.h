// The songs whose download page the tool opened or whose address it copied:
// id and title, newest first, kept in a small UTF-8 file ("opened", beside
// the history) so that a list can mark them on any later run.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/text.h"

namespace ktv {

inline constexpr char kOpenedFileName[] = "opened";
// The first line of every such file: a file of that name that does not
// start so is not the tool's and is never read, rewritten or removed.
inline constexpr char kOpenedMark[] = "# ktvfinder opened songs";
inline constexpr std::size_t kMostOpenedSongs = 10000;
// A song's id and title in the file, UTF-8 bytes: a longer id is no song the
// catalogue listed; a longer title is kept cut (only the id marks a row).
inline constexpr std::size_t kMostOpenedIdBytes = 64;
inline constexpr std::size_t kMostOpenedTitleBytes = 256;
// The largest file the writer makes (its mark line, then each song's
// "id TAB title LF"), and so what the reader takes of any file: the start of
// a larger one, its newest songs.
inline constexpr std::size_t kMostOpenedFileBytes =
    sizeof kOpenedMark + kMostOpenedSongs * (kMostOpenedIdBytes + 1 + kMostOpenedTitleBytes + 1);

// The songs that a file's contents hold, newest first, as a run keeps them
// (GBK; an id may come twice); nullopt when the contents are not the tool's
// (no mark line). `cut`: the contents are the start of a larger file, whose
// last line may be cut through.
std::optional<std::vector<std::pair<Text, Text>>> ReadOpenedSongs(std::string_view contents,
                                                                  bool cut = false);
// The file's contents for `songs`, as the writer writes them.
std::string OpenedFileText(const std::vector<std::pair<Text, Text>>& songs);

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

  // Reads the file: a damaged or missing one gives no songs, a larger one
  // its first kMostOpenedFileBytes; lines that are not "id TAB title" in
  // UTF-8 are skipped.
  void Load();
  bool Contains(const Text& id) const;
  // Puts these songs first (GBK ids and titles; an id seen before moves up),
  // keeps the newest kMostOpenedSongs, and writes the file once, under its
  // lock. The lock is tried, never waited for (the window's thread calls
  // this): when another run holds it, or the write fails, the songs stay
  // for this run and go to the file with the next Add; false then, with
  // *problem (UTF-8) saying why.
  bool Add(const std::vector<std::pair<Text, Text>>& songs, std::string* problem = nullptr);
  std::size_t Count() const { return songs_.size(); }

 private:
  // Keeps the first song of each id among `songs`, in their order, at most
  // kMostOpenedSongs of them, as this run's songs.
  void Keep(std::vector<std::pair<Text, Text>> songs);
  bool Save(std::string* problem) const;

  std::string path_;
  bool enabled_ = true;
  std::vector<std::pair<Text, Text>> songs_;  // newest first
  // The ids of songs_, sorted: a hash set's code would cost the Windows exe
  // some 3 KB, and the list is rebuilt only when the file is read or written.
  std::vector<std::string> ids_;
};

}  // namespace ktv
