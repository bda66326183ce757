// A song list: the titles of many searches at once, as a list file holds
// them or as they are pasted, one a line. Read from hostile bytes: anything
// that cannot be a list of titles is refused whole, before any request.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace ktv {

inline constexpr std::size_t kMostSongListTitles = 1000;
inline constexpr std::size_t kMostSongListBytes = 1024 * 1024;
// A title holds no more than a search box does (characters).
inline constexpr std::size_t kMostSongTitleCharacters = 32767;

// The columns of the list table the tool exports (CSV or TSV, its first
// line): a list file that opens with them is read by its query column.
inline constexpr std::string_view kListTableColumns[] = {"query", "id", "title", "netdisk",
                                                         "line2"};

enum class SongListProblem {
  None,
  TooLarge,       // more than kMostSongListBytes
  NotText,        // a zero byte: a binary file, not a list
  TooManyTitles,  // more than kMostSongListTitles different titles
  NoTitles,       // nothing but blank lines and comments
};

struct SongList {
  SongListProblem problem = SongListProblem::None;
  // GBK, in the list's order, each once; empty unless problem is None.
  std::vector<Text> titles;
  // The same titles as the list writes them, in UTF-8: what a search sends,
  // with what GBK has no form for (an emoji, 𠮷, Hangul) kept.
  std::vector<Utf8> typed;
  // Lines longer than a search box holds, skipped (1-based line numbers).
  std::vector<std::size_t> tooLong;
  // Lines that are neither UTF-8 nor GBK, skipped (1-based line numbers).
  std::vector<std::size_t> unreadable;
};

// One title a line, ended by CR LF, LF or a bare CR; blank lines and lines
// starting with '#' skipped; spaces (and the full-width space) around a title
// trimmed, control characters inside it made spaces; a title seen before
// skipped. A file that is UTF-8 throughout (with or without its byte-order
// mark) is read as UTF-8; any other is read a line at a time, each line as
// UTF-8 when it is, else as GBK as older Notepad saves it, so that lines
// added in another editor read right too. A line that is neither is skipped
// and named.
SongList ReadSongList(std::string_view bytes);

// Whether pasted text is a song list rather than one title: it holds a line
// break (CR or LF) with a title after it.
bool IsSeveralLines(std::string_view text);

}  // namespace ktv
