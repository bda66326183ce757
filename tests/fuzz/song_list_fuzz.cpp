// Fuzz target: a song list from any bytes is refused whole or gives titles,
// each a searchable line: not empty, no line end or other control byte, no
// comment, each once, at most the list's limit; the lines it names as
// skipped are lines of the input.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "app/catalogue/song_list.h"
#include "text/ascii.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ktv;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  IsSeveralLines(bytes);
  const SongList list = ReadSongList(bytes);
  if (list.problem != SongListProblem::None) {
    if (!list.titles.empty()) std::abort();
    return 0;
  }
  if (list.titles.empty() || list.titles.size() > kMostSongListTitles) std::abort();
  std::set<std::string> seen;
  for (const Text& title : list.titles) {
    const std::string_view t = title.view();
    if (t.empty() || t.front() == '#' || t.front() == ' ' || t.back() == ' ') std::abort();
    if (std::any_of(t.begin(), t.end(), IsControlByte)) std::abort();
    if (!seen.insert(std::string(t)).second) std::abort();
  }
  // Every line end counts at most one line (CR LF is one).
  const std::size_t lines = 1 + static_cast<std::size_t>(std::count_if(
                                    bytes.begin(), bytes.end(),
                                    [](char c) { return c == '\r' || c == '\n'; }));
  for (const auto* named : {&list.tooLong, &list.unreadable}) {
    if (!std::is_sorted(named->begin(), named->end())) std::abort();
    for (const std::size_t line : *named) {
      if (line == 0 || line > lines) std::abort();
    }
  }
  return 0;
}
