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

class RecentSearches {
 public:
  // An empty path keeps the titles in memory only.
  explicit RecentSearches(std::string path = {}) : path_(std::move(path)) {}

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
  std::vector<Text> titles_;
};

// The recent searches of this run. Until ConfigureRecentSearches turns them
// on, nothing is kept and no file is touched.
// enabled: read and write `path`; disabled: forget everything and remove
// `path` (when given).
void ConfigureRecentSearches(bool enabled, const std::string& path);
bool RecentSearchesEnabled();
// A title was searched from the window.
void RememberSearch(const Text& title);
void ForgetSearch(const Text& title);
std::vector<Text> RecentSearchesMatching(const Text& typed);

}  // namespace ktv
