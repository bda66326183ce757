// The opened songs and their file; see opened_songs.h.
#include "app/user_files/opened_songs.h"

#include <algorithm>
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
  for (auto& song : *read) {
    if (ids_.insert(song.first.str()).second) songs_.push_back(std::move(song));
  }
}

void OpenedSongs::Add(const std::vector<std::pair<Text, Text>>& songs) {
  if (!enabled_) return;
  std::vector<std::pair<Text, Text>> fresh;
  for (const auto& song : songs) {
    if (Keepable(song.first.view(), kMostIdBytes) && Keepable(song.second.view(), kMostTitleBytes)) {
      fresh.push_back(song);
    }
  }
  if (fresh.empty()) return;
  std::optional<FileLock> lock;
  if (!path_.empty()) {
    // Another window may have added songs since this one read the file.
    lock.emplace(path_ + ".lock");
    if (lock->held()) {
      if (auto read = ReadSongs(path_)) {
        for (auto& song : *read) {
          if (ids_.insert(song.first.str()).second) songs_.push_back(std::move(song));
        }
      } else {
        path_.clear();  // no longer the tool's file: never written over
      }
    }
  }
  std::reverse(fresh.begin(), fresh.end());  // the last given is the newest
  std::unordered_set<std::string> added;
  std::vector<std::pair<Text, Text>> merged;
  merged.reserve(fresh.size() + songs_.size());
  for (auto* from : {&fresh, &songs_}) {
    for (auto& song : *from) {
      if (merged.size() < kMostOpenedSongs && added.insert(song.first.str()).second) {
        merged.push_back(std::move(song));
      }
    }
  }
  songs_ = std::move(merged);
  ids_ = std::move(added);
  Save();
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
