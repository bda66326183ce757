// TextBetween, TextBefore, TextAfter: tables of markers, starts and quote
// placeholders, two-byte characters.
#include "text/slicing.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/support/text_print.h"

namespace ktv {
namespace {

// "#" and the GBK characters for "quotation mark": a double quote inside a
// marker.
constexpr const char* kQuote = "#\xD2\xFD\xBA\xC5";
constexpr const char* kTrailI = "\x81\x69";  // a character whose second byte is 'i'

Text T(const std::string& s) { return Text(std::string_view(s)); }

struct BetweenCase {
  std::string text;
  std::string left;
  std::string right;
  int start;
  bool ignoreCase;
  std::string expected;
};

class TextBetweenTable : public ::testing::TestWithParam<BetweenCase> {};

TEST_P(TextBetweenTable, Cuts) {
  const BetweenCase& c = GetParam();
  EXPECT_EQ(TextBetween(T(c.text), T(c.left), T(c.right), c.start, c.ignoreCase), T(c.expected))
      << ::testing::PrintToString(T(c.text)) << " [" << c.left << "][" << c.right << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextBetweenTable,
    ::testing::Values(
        BetweenCase{"a[x]b[y]", "[", "]", 0, false, "x"},
        BetweenCase{"a[x]b[y]", "[", "]", 3, false, "y"},
        BetweenCase{"a[x]b[y]", "[", "]", -5, false, "x"},
        BetweenCase{"a[x]b[y]", "[", "]", 99, false, ""},
        BetweenCase{"", "[", "]", 0, false, ""},
        BetweenCase{"abc", "[", "]", 0, false, ""},
        BetweenCase{"abc[", "[", "]", 0, false, ""},         // left marker at the very end
        BetweenCase{"ab[cd", "[", "]", 0, false, ""},        // no right marker after it
        BetweenCase{"a]b[cd", "[", "]", 0, false, ""},       // right marker only before it
        BetweenCase{"a[]b", "[", "]", 0, false, ""},         // right follows left directly
        BetweenCase{"<td>t</td>", "<td>", "</td>", 0, false, "t"},
        BetweenCase{"<TD>t</Td>", "<td>", "</td>", 0, false, ""},
        BetweenCase{"<TD>t</Td>", "<td>", "</td>", 0, true, "t"},
        // The quote placeholder, in either marker and more than once.
        BetweenCase{"href=\"x\" y", std::string("href=") + kQuote, kQuote, 0, false, "x"},
        BetweenCase{"a\"\"b\"\"c", std::string(kQuote) + kQuote,
                    std::string(kQuote) + kQuote, 0, false, "b"},
        BetweenCase{std::string("a") + kQuote + "x\"", kQuote, "\"", 0, false, ""},
        // Markers never start on the second byte of a character.
        BetweenCase{std::string(kTrailI) + "d=5 id=7 ", "id=", " ", 0, false, "7"},
        BetweenCase{std::string(kTrailI) + "d=5 ID=7 ", "id=", " ", 0, true, "7"},
        BetweenCase{std::string(kTrailI) + "d=5 ", "id=", " ", 0, false, ""},
        BetweenCase{"id=" + std::string(kTrailI) + " ", "id=", "i", 0, false, ""},
        // Empty markers and a lone lead byte at the end: no fault.
        BetweenCase{"abc", "", "c", 0, false, "ab"},
        BetweenCase{"abc", "a", "", 0, false, ""}, BetweenCase{"abc", "", "", 0, false, ""},
        BetweenCase{"a[\x81", "[", "]", 0, false, ""},
        BetweenCase{"a[x\x81", "[", "\x81", 0, false, "x"}));

struct MarkerCase {
  std::string text;
  std::string marker;
  int start;
  bool ignoreCase;
  std::string before;
  std::string after;
};

class BeforeAfterTable : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(BeforeAfterTable, Cuts) {
  const MarkerCase& c = GetParam();
  EXPECT_EQ(TextBefore(T(c.text), T(c.marker), c.start, c.ignoreCase), T(c.before))
      << ::testing::PrintToString(T(c.text)) << " [" << c.marker << "] start " << c.start;
  EXPECT_EQ(TextAfter(T(c.text), T(c.marker), c.start, c.ignoreCase), T(c.after))
      << ::testing::PrintToString(T(c.text)) << " [" << c.marker << "] start " << c.start;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BeforeAfterTable,
    ::testing::Values(
        // Defaults: first occurrence before, last occurrence after.
        MarkerCase{"name=one=two", "=", 0, false, "name", "two"},
        MarkerCase{"", "=", 0, false, "", ""}, MarkerCase{"abc", "=", 0, false, "", ""},
        MarkerCase{"=abc", "=", 0, false, "", "abc"},
        MarkerCase{"abc=", "=", 0, false, "abc", ""},
        // TextBefore: positive start searches forward from there; -1 is the
        // last occurrence anywhere, -k the last followed by at least k bytes.
        // TextAfter: -k searches forward from byte k; k the last occurrence
        // followed by at least k bytes.
        MarkerCase{"a=b=c", "=", 1, false, "a", "c"},
        MarkerCase{"a=b=c", "=", 3, false, "a=b", "b=c"},
        MarkerCase{"a=b=c", "=", 2, false, "a", "b=c"},
        MarkerCase{"a=b=c", "=", 5, false, "", ""},
        MarkerCase{"a=b=c", "=", 99, false, "", ""},
        MarkerCase{"a=b=c", "=", -1, false, "a=b", "b=c"},
        MarkerCase{"a=b=c", "=", -2, false, "a", "b=c"},
        MarkerCase{"a=b=c", "=", -3, false, "a", "c"},
        MarkerCase{"a=b=c", "=", -4, false, "", "c"},
        MarkerCase{"a=b=c", "=", -5, false, "", ""},
        MarkerCase{"a=b=c", "=", INT_MIN, false, "", ""},
        MarkerCase{"a=b=c", "=", INT_MAX, false, "", ""},
        MarkerCase{"k=V;K=v", "k=", 0, false, "", "V;K=v"},
        MarkerCase{"k=V;K=v", "k=", 0, true, "", "v"},
        // Markers never start on the second byte of a character.
        MarkerCase{std::string(kTrailI) + "d=5 id=7", "id=", 0, false,
                   std::string(kTrailI) + "d=5 ", "7"},
        MarkerCase{std::string(kTrailI) + "d=5", "id=", 0, false, "", ""},
        MarkerCase{std::string(kTrailI) + "D=5", "id=", -1, true, "", ""},
        MarkerCase{"a" + std::string(kTrailI), "i", 0, true, "", ""},
        // Empty marker and a lone lead byte at the end.
        MarkerCase{"abc", "", 0, false, "", ""},
        MarkerCase{"ab\x81", "\x81", 0, false, "ab", ""},
        MarkerCase{"a=b\x81", "=", -1, false, "a", "b\x81"}));

TEST(TextBefore, MinusOneAndZeroPickLastAndFirst) {
  const Text t("x;y;z");
  EXPECT_EQ(TextBefore(t, Text(";"), -1), Text("x;y"));
  EXPECT_EQ(TextBefore(t, Text(";"), 0), Text("x"));
  // The occurrence with only one byte after it is skipped by -2.
  const Text u("ab;cd;e");
  EXPECT_EQ(TextBefore(u, Text(";"), -2), Text("ab"));
  EXPECT_EQ(TextBefore(u, Text(";"), -1), Text("ab;cd"));
}

}  // namespace
}  // namespace ktv
