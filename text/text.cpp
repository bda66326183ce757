// TextArrayAt: 1-based access to a TextArray with a hard stop out of range.
#include "text/text.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace ktv {

const Text& TextArrayAt(const TextArray& array, int index1) {
  if (index1 < 1 || static_cast<std::size_t>(index1) > array.size()) {
    // Numbers by to_chars, not printf: MinGW's printf brings its whole float
    // formatter into the exe for this one line.
    char index[16], size[24];
    *std::to_chars(index, index + sizeof index - 1, index1).ptr = '\0';
    *std::to_chars(size, size + sizeof size - 1, array.size()).ptr = '\0';
    std::fputs("run-time error: array index ", stderr);
    std::fputs(index, stderr);
    std::fputs(" out of range 1..", stderr);
    std::fputs(size, stderr);
    std::fputs("\n", stderr);
    std::fflush(stderr);
    std::abort();
  }
  return array[static_cast<std::size_t>(index1 - 1)];
}

}  // namespace ktv
