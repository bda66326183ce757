// Recent searches and their file; see recent_searches.h.
#include "app/user_files/recent_searches.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

#include "app/user_files/settings_file.h"
#include "app/user_files/user_files.h"
#include "text/charset.h"
#include "text/text_ops.h"

namespace ktv {
namespace {

bool Keepable(const Text& title) {
  if (title.empty() || static_cast<std::size_t>(title.length()) > kMostRecentTitleBytes) {
    return false;
  }
  const std::string_view bytes = title.view();
  return std::none_of(bytes.begin(), bytes.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
  });
}

Text FromUtf8(std::string_view line) {
  return BytesToText(ConvertCharset(Bytes(line), Text("UTF-8"), Text("GBK")));
}

struct Recent {
  bool enabled = false;
  std::unique_ptr<RecentSearches> searches;
};

Recent& TheRecent() {
  static Recent recent;
  return recent;
}

}  // namespace

void RecentSearches::Load() {
  titles_.clear();
  if (path_.empty()) return;
  const std::optional<std::string> contents = ReadSmallFile(path_, kMostSettingsFileBytes);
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
  if (!Keepable(title)) return;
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

void ConfigureRecentSearches(bool enabled, const std::string& path) {
  Recent& recent = TheRecent();
  recent.enabled = enabled;
  recent.searches.reset();
  if (enabled) {
    recent.searches = std::make_unique<RecentSearches>(path);
    recent.searches->Load();
  } else if (!path.empty()) {
    RemoveFile(path);
  }
}

bool RecentSearchesEnabled() { return TheRecent().enabled; }

void RememberSearch(const Text& title) {
  if (TheRecent().searches) TheRecent().searches->Add(title);
}

void ForgetSearch(const Text& title) {
  if (TheRecent().searches) TheRecent().searches->Remove(title);
}

std::vector<Text> RecentSearchesMatching(const Text& typed) {
  return TheRecent().searches ? TheRecent().searches->Matching(typed) : std::vector<Text>();
}

}  // namespace ktv
