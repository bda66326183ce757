// Text for a terminal: every character that could steer one becomes '?',
// everything else passes byte for byte.
#include "text/ascii.h"

#include <gtest/gtest.h>

#include <string>

namespace ktv {
namespace {

TEST(TerminalSafe, StepsEveryCharacterThatSteersATerminal) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // Every control becomes exactly one '?', a multibyte one included: in the second case ESC, BEL,
  // CR, LF, TAB and DEL give five plus one marks around the untouched "[2J".
  const Case cases[] = {
      {"plain and Chinese", "ab \xE6\x99\xB4\xE5\xA4\xA9", "ab \xE6\x99\xB4\xE5\xA4\xA9"},
      {"ESC, BEL, CR LF, TAB, DEL", "a\x1B[2J\x07\r\n\t\x7F" "b", "a?[2J?????b"},
      {"a zero byte", std::string("a\0b", 3), "a?b"},
      {"C1: U+0080, U+009B (CSI), U+009F", "\xC2\x80x\xC2\x9B" "31m\xC2\x9F", "?x?31m?"},
      {"either side of C1 passes: U+007E, U+00A0", "~\xC2\xA0", "~\xC2\xA0"},
      {"bidi overrides U+202A..U+202E", "\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD\xE2\x80\xAE",
       "?????"},
      {"bidi isolates U+2066..U+2069", "x\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9y", "x????y"},
      {"neighbours pass: U+2029, U+202F, U+2065, U+206A",
       "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA", "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},
      {"a cut sequence at the end passes", "a\xC2", "a\xC2"},
      {"a cut override at the end passes", "a\xE2\x80", "a\xE2\x80"},
      {"the euro sign (U+20AC) passes", "\xE2\x82\xAC", "\xE2\x82\xAC"},
  };
  for (const Case& c : cases) {
    // The trace names the failing case, since all cases share one EXPECT.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TerminalSafe(c.in), c.out);
  }
}

TEST(TerminalSafe, EchoCutsThenSteps) {
  // Three-byte U+202E and two-byte U+009B each collapse to a single '?'.
  EXPECT_EQ(Echo("a\xC2\x9B" "b\xE2\x80\xAE" "c"), "a?b?c");
  // The limit is applied before stepping: cut to five, the trailing ESC is gone and "..." marks
  // the cut.
  EXPECT_EQ(Echo(std::string(5, 'x') + "\x1B", 5), "xxxxx...");
  // The ESC counts towards the limit of two and only then becomes '?', giving "?a...".
  EXPECT_EQ(Echo("\x1B" "abc", 2), "?a...");
}

}  // namespace
}  // namespace ktv
