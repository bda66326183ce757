// Recent searches: the titles searched, newest first, each once, kept in a
// small UTF-8 file (one title a line) beside the settings and offered again
// while a title is typed.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "text/text.h"

namespace ktv {

inline constexpr std::size_t kMostRecentSearches = 50;
inline constexpr std::size_t kMostRecentTitleBytes = 256;  // GBK bytes; longer is not kept
// Past this the history file is not read at all: 50 titles are a few KB.
inline constexpr std::size_t kMostHistoryFileBytes = 64 * 1024;
// The first line of every history file the tool writes: how a file named
// "history" in somebody else's folder is told apart from the tool's own.
inline constexpr char kHistoryMark[] = "# ktvfinder recent searches";

// One run's recent searches, held by whoever shows and adds them (the
// window's commands).
class RecentSearches {
 public:
  // An empty path keeps the titles in memory only.
  explicit RecentSearches(std::string path = {}) : path_(std::move(path)) {}
  // The recent searches of a run. On: the titles kept in `path`, read now.
  // Off: nothing is read, kept or written, and `path` (when given) is removed.
  // Outside the tool's own folder (`ownFolder` false) a file at `path` that
  // does not open with kHistoryMark is somebody else's: never read, written
  // or removed; the titles of the run are then kept in memory only.
  static RecentSearches ForRun(bool enabled, const std::string& path, bool ownFolder = true);
  // None kept, nothing touched: a window whose owner keeps no history.
  static RecentSearches Off();
  bool Enabled() const { return enabled_; }

  // Reads the file: a damaged, huge or missing one gives no titles; lines
  // that are not UTF-8 or too long are skipped.
  void Load();
  // Puts `title` first (moved there when it was already kept) and writes the
  // file. Empty, too long or control-byte titles are not kept.
  void Add(const Text& title);
  void Remove(const Text& title);
  // The kept titles holding `typed`, newest first; all of them for "".
  std::vector<Text> Matching(const Text& typed) const;
  const std::vector<Text>& Titles() const { return titles_; }

 private:
  void Save() const;

  std::string path_;
  bool enabled_ = true;
  std::vector<Text> titles_;
};

}  // namespace ktv
