// The Traditional-to-Simplified table, unpacked once on first use into two
// sorted arrays that a lookup halves its way through.
#include "text/simplified.h"

#include <algorithm>
#include <array>

#include "simplified_table.inc"

namespace ktv {
namespace {

struct Table {
  std::array<char16_t, kSimplifiedPairs> traditional{};
};

const Table& Unpacked() {
  static const Table table = [] {
    Table t;
    unsigned code = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < std::size(kTraditionalSteps) && at < kSimplifiedPairs;) {
      const unsigned step = kTraditionalSteps[i];
      if (step == 0 && i + 2 < std::size(kTraditionalSteps)) {
        code = (unsigned{kTraditionalSteps[i + 1]} << 8) | kTraditionalSteps[i + 2];
        i += 3;
      } else {
        code += step;
        ++i;
      }
      t.traditional[at++] = static_cast<char16_t>(code);
    }
    return t;
  }();
  return table;
}

}  // namespace

char32_t Simplified(char32_t code) {
  if (code < 0x80 || code > 0xFFFF) return code;
  const auto& keys = Unpacked().traditional;
  const auto at = std::lower_bound(keys.begin(), keys.end(), static_cast<char16_t>(code));
  if (at == keys.end() || *at != code) return code;
  return kSimplifiedUnits[at - keys.begin()];
}

std::size_t SimplifiedPairCount() { return kSimplifiedPairs; }

}  // namespace ktv
