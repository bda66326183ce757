// TextArrayAt: 1-based access to a TextArray with a hard stop out of range.
#include "text/text.h"

#include <cstdio>
#include <cstdlib>

namespace ktv {

const Text& TextArrayAt(const TextArray& array, int index1) {
  if (index1 < 1 || static_cast<std::size_t>(index1) > array.size()) {
    std::fprintf(stderr, "run-time error: array index %d out of range 1..%zu\n", index1,
                 array.size());
    std::fflush(stderr);
    std::abort();
  }
  return array[static_cast<std::size_t>(index1 - 1)];
}

}  // namespace ktv
