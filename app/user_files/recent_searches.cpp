// Recent searches and their file; see recent_searches.h.
#include "app/user_files/recent_searches.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "app/user_files/user_files.h"
#include "text/ascii.h"
#include "text/charset.h"
#include "text/text_ops.h"

namespace ktv {
namespace {

// Titles are measured in the run's own bytes (Text length), not UTF-8, so a 256-byte limit is
// checked after conversion; empty titles and any control byte are refused.
bool Keepable(const Text& title) {
  if (title.empty() || static_cast<std::size_t>(title.length()) > kMostRecentTitleBytes) {
    return false;
  }
  const std::string_view bytes = title.view();
  return std::none_of(bytes.begin(), bytes.end(), IsControlByte);
}

Text FromUtf8(std::string_view line) { return Utf8ToAnsi(Utf8(line)); }

// Whether the file at `path` is one the tool may write over or remove: none
// is there yet, or the one there opens with the tool's mark.
bool MadeByTheTool(const std::string& path) {
  // No file yet counts as the tool's, so the first run may create one.
  if (!PathExists(path)) return true;
  const std::optional<std::string> contents = ReadSmallFile(path, kMostHistoryFileBytes);
  // An unreadable file, or one over kMostHistoryFileBytes, is treated as somebody else's and left
  // alone.
  if (!contents) return false;
  const std::string_view mark = kHistoryMark;
  // One byte past the mark is taken so that the mark must end its line: "# ktvfinder recent
  // searches2" fails because '2' is neither LF nor CR.
  const std::string_view head = std::string_view(*contents).substr(0, mark.size() + 1);
  return head.substr(0, mark.size()) == mark &&
         (head.size() == mark.size() || head[mark.size()] == '\n' || head[mark.size()] == '\r');
}

}  // namespace

void RecentSearches::Load() {
  titles_.clear();
  if (path_.empty()) return;
  const std::optional<std::string> contents = ReadSmallFile(path_, kMostHistoryFileBytes);
  if (!contents) return;
  std::string_view rest = *contents;
  bool first = true;
  // The cap counts kept titles only, so skipped or repeated lines do not use it up.
  while (!rest.empty() && titles_.size() < kMostRecentSearches) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // std::exchange lets only the first line be dropped as the mark; the same text on a later line
    // is read as a title.
    if (std::exchange(first, false) && line == kHistoryMark) continue;
    if (!IsUtf8(line)) continue;
    const Text title = FromUtf8(line);
    // The first occurrence, the newest, wins; a linear search is cheap with at most 50 titles.
    if (Keepable(title) && std::find(titles_.begin(), titles_.end(), title) == titles_.end()) {
      titles_.push_back(title);
    }
  }
}

void RecentSearches::Add(const Text& title) {
  if (!enabled_ || !Keepable(title)) return;
  const auto kept = std::find(titles_.begin(), titles_.end(), title);
  // Already first: nothing changes, so no write.
  if (kept != titles_.end() && kept == titles_.begin()) return;  // already the newest
  if (kept != titles_.end()) titles_.erase(kept);
  titles_.insert(titles_.begin(), title);
  // The oldest title falls off past kMostRecentSearches.
  if (titles_.size() > kMostRecentSearches) titles_.resize(kMostRecentSearches);
  Save();
}

void RecentSearches::Remove(const Text& title) {
  const auto kept = std::find(titles_.begin(), titles_.end(), title);
  if (kept == titles_.end()) return;
  titles_.erase(kept);
  Save();
}

std::vector<Text> RecentSearches::Matching(const Text& typed) const {
  std::vector<Text> found;
  for (const Text& title : titles_) {
    // An empty `typed` matches every title; otherwise a FindText result above zero, searching from
    // position 1 with case ignored, counts as a match.
    if (typed.empty() || FindText(title, typed, 1, /*ignoreCase=*/true) > 0) {
      found.push_back(title);
    }
  }
  return found;
}

void RecentSearches::Save() const {
  if (path_.empty()) return;
  // The mark goes first so that MadeByTheTool accepts this file on a later run.
  std::string contents = std::string(kHistoryMark) + "\n";
  for (const Text& title : titles_) contents += Utf8Of(title).str() + "\n";
  // A failed write keeps the old file; the titles stay for this run.
  ReplaceFileContents(path_, contents);
}

RecentSearches RecentSearches::ForRun(bool enabled, const std::string& path, bool ownFolder) {
  // In the tool's own folder the file is taken as ours without reading it.
  const bool ours = !path.empty() && (ownFolder || MadeByTheTool(path));
  if (!enabled) {
    if (ours) RemoveFile(path);
    return Off();
  }
  // A file that is not ours gets an empty path: titles stay in memory and the file is never
  // touched.
  RecentSearches recent(ours ? path : std::string());
  recent.Load();
  return recent;
}

RecentSearches RecentSearches::Off() {
  RecentSearches off;
  off.enabled_ = false;
  return off;
}

}  // namespace ktv
