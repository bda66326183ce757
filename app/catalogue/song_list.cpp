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
  const std::size_t end = text.find('\n');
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
  // Bytes that are not UTF-8 are taken as GBK as they stand.
  const bool utf8 = IsUtf8(bytes);
  const Text gbk = utf8 ? BytesToText(ConvertCharset(Bytes(bytes), Text("UTF-8"), Text("GBK")))
                        : Text(bytes);
  std::string_view rest = gbk.view();
  // A UTF-8 list's own lines, in step with the GBK ones: the conversion
  // keeps every line break.
  std::string_view typedRest = utf8 ? bytes : std::string_view();
  // The titles taken so far, sorted: at most kMostSongListTitles of them.
  std::vector<std::string> seen;
  for (std::size_t line = 1; !rest.empty(); ++line) {
    const std::size_t end = rest.find('\n');
    std::string raw(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const std::size_t typedEnd = typedRest.find('\n');
    const std::string_view typedLine = typedRest.substr(0, typedEnd);
    typedRest = typedEnd == std::string_view::npos ? std::string_view() : typedRest.substr(typedEnd + 1);
    for (char& c : raw) {
      if (IsControlByte(c)) c = ' ';  // a CR of CR LF too, trimmed below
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
    list.typed.push_back(utf8 ? TypedTitle(typedLine) : Utf8Of(title));
  }
  if (list.titles.empty()) list.problem = SongListProblem::NoTitles;
  return list;
}

}  // namespace ktv
