// The Traditional-to-Simplified table, unpacked once on first use (at run
// time: the packed form is what the exe carries) into two sorted arrays that
// a lookup halves its way through.
#include "text/simplified.h"

#include <algorithm>
#include <vector>

#include "simplified_table.inc"

namespace ktv {
namespace {

struct Table {
  std::vector<char16_t> traditional;
  std::vector<char16_t> simplified;
};

// Reads the packed numbers: 4-bit units of 3 bits and a "more" bit, low
// bits first, the first unit of a byte in its low half.
class Units {
 public:
  bool More() const { return at_ < 2 * std::size(kSimplifiedPacked); }
  unsigned Number() {
    unsigned number = 0;
    for (unsigned shift = 0; More() && shift < 24; shift += 3) {
      const unsigned byte = kSimplifiedPacked[at_ / 2];
      const unsigned unit = at_ % 2 ? byte >> 4 : byte & 15u;
      ++at_;
      number |= (unit & 7u) << shift;
      if ((unit & 8u) == 0) break;
    }
    return number;
  }

 private:
  std::size_t at_ = 0;
};

const Table& Unpacked() {
  static const Table table = [] {
    Table t;
    t.traditional.reserve(kSimplifiedPairs);
    t.simplified.reserve(kSimplifiedPairs);
    Units units;
    unsigned traditional = 0;
    unsigned simplified = 0;
    while (t.traditional.size() < kSimplifiedPairs && units.More()) {
      traditional += units.Number();
      const unsigned step = units.Number();
      simplified += step % 2 ? 0u - (step + 1) / 2 : step / 2;
      t.traditional.push_back(static_cast<char16_t>(traditional));
      t.simplified.push_back(static_cast<char16_t>(simplified));
    }
    return t;
  }();
  return table;
}

}  // namespace

char32_t Simplified(char32_t code) {
  if (code < 0x80 || code > 0xFFFF) return code;
  const Table& table = Unpacked();
  const auto at = std::lower_bound(table.traditional.begin(), table.traditional.end(),
                                   static_cast<char16_t>(code));
  if (at == table.traditional.end() || *at != code) return code;
  return table.simplified[static_cast<std::size_t>(at - table.traditional.begin())];
}

std::size_t SimplifiedPairCount() { return kSimplifiedPairs; }

}  // namespace ktv
