// Recent searches and their file; see recent_searches.h.
#include "app/user_files/recent_searches.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "app/user_files/user_files.h"
#include "text/ascii.h"
#include "text/charset.h"
#include "text/text_ops.h"

namespace ktv {
namespace {

bool Keepable(const Text& title) {
  if (title.empty() || static_cast<std::size_t>(title.length()) > kMostRecentTitleBytes) {
    return false;
  }
  const std::string_view bytes = title.view();
  return std::none_of(bytes.begin(), bytes.end(), IsControlByte);
}

Text FromUtf8(std::string_view line) {
  return BytesToText(ConvertCharset(Bytes(line), Text("UTF-8"), Text("GBK")));
}

}  // namespace

void RecentSearches::Load() {
  titles_.clear();
  if (path_.empty()) return;
  const std::optional<std::string> contents = ReadSmallFile(path_, kMostHistoryFileBytes);
  if (!contents) return;
  std::string_view rest = *contents;
  while (!rest.empty() && titles_.size() < kMostRecentSearches) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!IsUtf8(line)) continue;
    const Text title = FromUtf8(line);
    if (Keepable(title) && std::find(titles_.begin(), titles_.end(), title) == titles_.end()) {
      titles_.push_back(title);
    }
  }
}

void RecentSearches::Add(const Text& title) {
  if (!enabled_ || !Keepable(title)) return;
  const auto kept = std::find(titles_.begin(), titles_.end(), title);
  if (kept != titles_.end() && kept == titles_.begin()) return;  // already the newest
  if (kept != titles_.end()) titles_.erase(kept);
  titles_.insert(titles_.begin(), title);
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
    if (typed.empty() || FindText(title, typed, 1, /*ignoreCase=*/true) > 0) {
      found.push_back(title);
    }
  }
  return found;
}

void RecentSearches::Save() const {
  if (path_.empty()) return;
  std::string contents;
  for (const Text& title : titles_) contents += AnsiToUtf8(title).str() + "\n";
  // A failed write keeps the old file; the titles stay for this run.
  ReplaceFileContents(path_, contents);
}

RecentSearches RecentSearches::ForRun(bool enabled, const std::string& path) {
  if (!enabled) {
    if (!path.empty()) RemoveFile(path);
    return Off();
  }
  RecentSearches recent(path);
  recent.Load();
  return recent;
}

RecentSearches RecentSearches::Off() {
  RecentSearches off;
  off.enabled_ = false;
  return off;
}

}  // namespace ktv
