// Reading a song list; see song_list.h.
#include "app/catalogue/song_list.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "text/ascii.h"
#include "text/charset.h"
#include "text/gbk_bytes.h"
#include "text/text_ops.h"

namespace ktv {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Characters of GBK text: a lead byte and its trail count as one.
std::size_t GbkCharacters(std::string_view gbk) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < gbk.size(); ++count) {
    const auto b = static_cast<unsigned char>(gbk[i]);
    i += (IsGbkLead(b) && i + 1 < gbk.size()) ? 2 : 1;
  }
  return count;
}

// Whether `line` reads as code page 936: every lead byte has its trail.
bool IsGbk(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (!IsGbkLead(static_cast<unsigned char>(line[i]))) continue;
    if (i + 1 == line.size() || !IsGbkTrail(static_cast<unsigned char>(line[i + 1]))) return false;
    ++i;
  }
  return true;
}

bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The next line of `rest` and what follows its end (CR LF, LF or CR).
std::string_view NextLine(std::string_view& rest) {
  const std::size_t end = rest.find_first_of("\r\n");
  const std::string_view line = rest.substr(0, end);
  if (end == std::string_view::npos) {
    rest = {};
  } else {
    const bool crlf = rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n';
    rest.remove_prefix(end + (crlf ? 2 : 1));
  }
  return line;
}

// A line of a UTF-8 list as its title: control characters made spaces,
// spaces and the full-width space trimmed at both ends.
Utf8 TypedTitle(std::string_view line) {
  std::string title(line);
  for (char& c : title) {
    if (IsControlByte(c)) c = ' ';
  }
  constexpr std::string_view kWideSpace = "\xE3\x80\x80";
  std::string_view t = title;
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    for (const std::string_view space : {std::string_view(" "), kWideSpace}) {
      if (t.starts_with(space)) t.remove_prefix(space.size()), trimmed = true;
      if (t.ends_with(space)) t.remove_suffix(space.size()), trimmed = true;
    }
  }
  return Utf8(t);
}

}  // namespace

bool IsSeveralLines(std::string_view text) {
  const std::size_t end = text.find_first_of("\r\n");
  if (end == std::string_view::npos) return false;
  std::string_view rest = text.substr(end + 1);
  return std::any_of(rest.begin(), rest.end(),
                     [](char c) { return c != '\r' && c != '\n' && c != ' ' && c != '\t'; });
}

SongList ReadSongList(std::string_view bytes) {
  SongList list;
  if (bytes.size() > kMostSongListBytes) {
    list.problem = SongListProblem::TooLarge;
    return list;
  }
  if (bytes.find('\0') != std::string_view::npos) {
    list.problem = SongListProblem::NotText;
    return list;
  }
  if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) bytes.remove_prefix(kUtf8Bom.size());
  // A file that is UTF-8 throughout is read as UTF-8; any other a line at a
  // time. A line read as UTF-8 keeps its own bytes beside its GBK title.
  const bool utf8 = IsUtf8(bytes);
  // The titles taken so far, sorted: at most kMostSongListTitles of them.
  std::vector<std::string> seen;
  for (std::size_t line = 1; !bytes.empty(); ++line) {
    const std::string_view read = NextLine(bytes);
    std::string raw(read);
    const bool utf8Line = utf8 || IsAscii(read) || IsUtf8(read);
    if (utf8Line) {
      Utf8ToGbkInPlace(raw);
    } else if (!IsGbk(read)) {
      // A comment need not be readable.
      const std::string_view blank = TrimBlanks(read);
      if (!blank.empty() && blank.front() != '#') list.unreadable.push_back(line);
      continue;
    }
    for (char& c : raw) {
      if (IsControlByte(c)) c = ' ';
    }
    const Text title = TrimSpaces(Text(raw));
    if (title.empty() || title.view().front() == '#') continue;
    if (GbkCharacters(title.view()) > kMostSongTitleCharacters) {
      list.tooLong.push_back(line);
      continue;
    }
    const auto at = std::lower_bound(seen.begin(), seen.end(), title.view(), std::less<>());
    if (at != seen.end() && *at == title.view()) continue;
    if (list.titles.size() == kMostSongListTitles) {
      list.problem = SongListProblem::TooManyTitles;
      list.titles.clear();
      list.typed.clear();
      return list;
    }
    seen.insert(at, title.str());
    list.titles.push_back(title);
    list.typed.push_back(utf8Line ? TypedTitle(read) : Utf8Of(title));
  }
  if (list.titles.empty()) list.problem = SongListProblem::NoTitles;
  return list;
}

}  // namespace ktv
