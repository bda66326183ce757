// The opened songs and their file; see opened_songs.h.
#include "app/user_files/opened_songs.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>

#include "app/user_files/user_files.h"
#include "text/ascii.h"
#include "text/charset.h"
#include "text/text_ops.h"

namespace ktv {
namespace {

// An id or title longer than this is not a song the catalogue listed.
constexpr std::size_t kMostIdBytes = 64;
constexpr std::size_t kMostTitleBytes = 1024;

bool Keepable(std::string_view bytes, std::size_t most) {
  return !bytes.empty() && bytes.size() <= most &&
         std::none_of(bytes.begin(), bytes.end(), IsControlByte);
}

bool StartsWithMark(std::string_view contents) {
  const std::string_view mark = kOpenedMark;
  return contents.substr(0, mark.size()) == mark &&
         (contents.size() == mark.size() || contents[mark.size()] == '\n' ||
          contents[mark.size()] == '\r');
}

// The songs of the file at `path`, newest first; nullopt when the file is
// there but is not one the tool wrote (or cannot be read whole).
std::optional<std::vector<std::pair<Text, Text>>> ReadSongs(const std::string& path) {
  std::vector<std::pair<Text, Text>> songs;
  if (!PathExists(path)) return songs;
  const std::optional<std::string> contents = ReadSmallFile(path, kMostOpenedFileBytes);
  if (!contents || !StartsWithMark(*contents)) return std::nullopt;
  std::string_view rest = *contents;
  rest.remove_prefix(std::min(rest.size(), rest.find('\n') + 1));
  while (!rest.empty() && songs.size() < kMostOpenedSongs) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos || !IsUtf8(line)) continue;
    const std::string_view id = line.substr(0, tab);
    const std::string_view title = line.substr(tab + 1);
    if (!Keepable(id, kMostIdBytes) || !Keepable(title, kMostTitleBytes)) continue;
    songs.emplace_back(BytesToText(ConvertCharset(Bytes(id), Text("UTF-8"), Text("GBK"))),
                       BytesToText(ConvertCharset(Bytes(title), Text("UTF-8"), Text("GBK"))));
  }
  return songs;
}

}  // namespace

OpenedSongs OpenedSongs::ForRun(bool enabled, const std::string& path) {
  if (!enabled) {
    // Only the tool's own file goes; a foreign one of that name stays.
    if (!path.empty() && ReadSongs(path).has_value()) RemoveFile(path);
    return Off();
  }
  OpenedSongs songs(path);
  songs.Load();
  return songs;
}

OpenedSongs OpenedSongs::Off() {
  OpenedSongs off;
  off.enabled_ = false;
  return off;
}

void OpenedSongs::Load() {
  songs_.clear();
  ids_.clear();
  if (path_.empty()) return;
  std::optional<std::vector<std::pair<Text, Text>>> read = ReadSongs(path_);
  if (!read) {
    path_.clear();  // somebody else's file: this run keeps its songs in memory
    return;
  }
  Keep(std::move(*read));
}

bool OpenedSongs::Contains(const Text& id) const {
  return std::binary_search(ids_.begin(), ids_.end(), id.view(), std::less<>());
}

void OpenedSongs::Add(const std::vector<std::pair<Text, Text>>& songs) {
  if (!enabled_) return;
  std::vector<std::pair<Text, Text>> merged;
  for (const auto& song : songs) {
    if (Keepable(song.first.view(), kMostIdBytes) && Keepable(song.second.view(), kMostTitleBytes)) {
      merged.push_back(song);
    }
  }
  if (merged.empty()) return;
  std::reverse(merged.begin(), merged.end());  // the last given is the newest
  for (auto& song : songs_) merged.push_back(std::move(song));
  std::optional<FileLock> lock;
  if (!path_.empty()) {
    // Another window may have added songs since this one read the file.
    lock.emplace(path_ + ".lock");
    if (lock->held()) {
      if (auto read = ReadSongs(path_)) {
        for (auto& song : *read) merged.push_back(std::move(song));
      } else {
        path_.clear();  // no longer the tool's file: never written over
      }
    }
  }
  Keep(std::move(merged));
  Save();
}

void OpenedSongs::Keep(std::vector<std::pair<Text, Text>> songs) {
  // Positions sorted by id, and by position within an id, so that the first
  // of each id leads its run.
  std::vector<std::size_t> byId(songs.size());
  for (std::size_t i = 0; i < byId.size(); ++i) byId[i] = i;
  std::sort(byId.begin(), byId.end(), [&songs](std::size_t a, std::size_t b) {
    const int order = songs[a].first.view().compare(songs[b].first.view());
    return order != 0 ? order < 0 : a < b;
  });
  std::vector<char> kept(songs.size(), 0);
  for (std::size_t k = 0; k < byId.size(); ++k) {
    kept[byId[k]] = k == 0 || songs[byId[k]].first.view() != songs[byId[k - 1]].first.view();
  }
  // The newest kMostOpenedSongs of the first ones stay.
  std::size_t count = 0;
  for (char& keep : kept) {
    if (keep && ++count > kMostOpenedSongs) keep = 0;
  }
  ids_.clear();
  for (const std::size_t i : byId) {
    if (kept[i]) ids_.push_back(songs[i].first.str());
  }
  songs_.clear();
  for (std::size_t i = 0; i < songs.size(); ++i) {
    if (kept[i]) songs_.push_back(std::move(songs[i]));
  }
}

void OpenedSongs::Save() const {
  if (path_.empty()) return;
  std::string contents = std::string(kOpenedMark) + "\n";
  for (const auto& [id, title] : songs_) {
    contents += AnsiToUtf8(id).str() + "\t" + AnsiToUtf8(title).str() + "\n";
  }
  // A failed write keeps the old file; the songs stay for this run.
  ReplaceFileContents(path_, contents);
}

}  // namespace ktv
