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

bool Keepable(std::string_view utf8, std::size_t most) {
  return !utf8.empty() && utf8.size() <= most &&
         std::none_of(utf8.begin(), utf8.end(), IsControlByte);
}

// A title of at most kMostOpenedTitleBytes, cut before a character that
// would not fit whole.
std::string_view CutTitle(std::string_view utf8) {
  if (utf8.size() <= kMostOpenedTitleBytes) return utf8;
  std::size_t end = kMostOpenedTitleBytes;
  while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
  return utf8.substr(0, end);
}

Text Gbk(std::string_view utf8) { return Utf8ToAnsi(Utf8(utf8)); }

// A song as this run keeps it (GBK) and the file holds it (UTF-8, the title
// cut): a form that goes to the file and back unchanged. nullopt when the
// id and title cannot be one.
std::optional<std::pair<Text, Text>> StoredSong(std::string_view id, std::string_view title) {
  if (!Keepable(id, kMostOpenedIdBytes) || !IsUtf8(id) || !IsUtf8(title)) return std::nullopt;
  Text gbkId = Gbk(id);
  if (Utf8Of(gbkId).view() != id) return std::nullopt;  // no GBK for it: not the catalogue's
  // A character with no GBK form, or two that share one, may change a
  // title's length on the way back: cut again until it stands still.
  std::string utf8(CutTitle(title));
  Text gbkTitle = Gbk(utf8);
  for (int pass = 0; pass < 4 && Utf8Of(gbkTitle).view() != utf8; ++pass) {
    utf8 = std::string(CutTitle(Utf8Of(gbkTitle).view()));
    gbkTitle = Gbk(utf8);
  }
  if (Utf8Of(gbkTitle).view() != utf8 || !Keepable(utf8, kMostOpenedTitleBytes)) {
    return std::nullopt;
  }
  return std::make_pair(std::move(gbkId), std::move(gbkTitle));
}

bool StartsWithMark(std::string_view contents) {
  const std::string_view mark = kOpenedMark;
  return contents.substr(0, mark.size()) == mark &&
         (contents.size() == mark.size() || contents[mark.size()] == '\n' ||
          contents[mark.size()] == '\r');
}

}  // namespace

std::optional<std::vector<std::pair<Text, Text>>> ReadOpenedSongs(std::string_view contents,
                                                                  bool cut) {
  if (!StartsWithMark(contents)) return std::nullopt;
  std::vector<std::pair<Text, Text>> songs;
  std::string_view rest = contents;
  // A line the limit cut through is not a song.
  if (cut) rest = rest.substr(0, rest.find_last_of('\n') + 1);
  rest.remove_prefix(std::min(rest.size(), rest.find('\n') + 1));
  while (!rest.empty() && songs.size() < kMostOpenedSongs) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    if (auto song = StoredSong(line.substr(0, tab), line.substr(tab + 1))) {
      songs.push_back(std::move(*song));
    }
  }
  return songs;
}

std::string OpenedFileText(const std::vector<std::pair<Text, Text>>& songs) {
  std::string contents = std::string(kOpenedMark) + "\n";
  for (const auto& [id, title] : songs) {
    contents += Utf8Of(id).str() + "\t" + Utf8Of(title).str() + "\n";
  }
  return contents;
}

namespace {

// The songs of the file at `path`, newest first; nullopt when the file is
// there but is not one the tool wrote (or cannot be read). Of a file larger
// than the writer makes, the songs of its first kMostOpenedFileBytes.
std::optional<std::vector<std::pair<Text, Text>>> ReadSongs(const std::string& path) {
  if (!PathExists(path)) return std::vector<std::pair<Text, Text>>();
  bool cut = false;
  const std::optional<std::string> contents = ReadFileStart(path, kMostOpenedFileBytes, &cut);
  if (!contents) return std::nullopt;
  return ReadOpenedSongs(*contents, cut);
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

bool OpenedSongs::Add(const std::vector<std::pair<Text, Text>>& songs, std::string* problem) {
  if (!enabled_) return true;
  std::vector<std::pair<Text, Text>> merged;
  for (const auto& [id, title] : songs) {
    // As the file will hold it, so that this run and the next agree.
    if (auto song = StoredSong(Utf8Of(id).view(), Utf8Of(title).view())) {
      merged.push_back(std::move(*song));
    }
  }
  if (merged.empty()) return true;
  std::reverse(merged.begin(), merged.end());  // the last given is the newest
  for (auto& song : songs_) merged.push_back(std::move(song));
  if (path_.empty()) {
    Keep(std::move(merged));
    return true;
  }
  // Another window may have added songs since this one read the file; a
  // write without the lock could drop them.
  const FileLock lock(path_ + ".lock", 0);
  if (!lock.held()) {
    Keep(std::move(merged));
    if (problem) *problem = lock.reason();
    return false;
  }
  if (auto read = ReadSongs(path_)) {
    for (auto& song : *read) merged.push_back(std::move(song));
  } else {
    path_.clear();  // no longer the tool's file: never written over
  }
  Keep(std::move(merged));
  return Save(problem);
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

bool OpenedSongs::Save(std::string* problem) const {
  if (path_.empty()) return true;
  // A failed write keeps the old file; the songs stay for this run.
  return ReplaceFileContents(path_, OpenedFileText(songs_), problem);
}

}  // namespace ktv
