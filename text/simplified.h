// Traditional Chinese characters to Simplified ones, one character at a
// time, from a table generated at build time (make_simplified_table.py):
// both builds turn the same characters the same way, whatever the platform.
#pragma once

#include <cstddef>

namespace ktv {

// The Simplified form of `code`, or `code` itself when the table has none.
// Only characters with a GBK form are in the table, on both sides.
char32_t Simplified(char32_t code);

// How many characters the table turns (for tests).
std::size_t SimplifiedPairCount();

}  // namespace ktv
