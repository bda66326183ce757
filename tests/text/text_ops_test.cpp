// Search, split, replace, trim and number reading on GBK texts: tables of
// cases, two-byte characters, a comparison with plain byte search.
#include "text/text_ops.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/text_print.h"
#include "text/ascii.h"
#include "text/gbk_bytes.h"

namespace ktv {
namespace {

// Two-byte characters whose second byte is an ASCII letter, a backslash, a
// bar or 0xA1. A match must never begin on that second byte.
constexpr const char* kTrailI = "\x81\x69";     // second byte 'i'
// A backslash as second byte: a search for "\\" must pass over it.
constexpr const char* kTrailSlash = "\x81\x5C";  // second byte '\'
// A bar as second byte: splitting on "|" must not cut this character.
constexpr const char* kTrailBar = "\x81\x7C";    // second byte '|'
// An ordinary two-byte character, used as filler that must come through untouched.
constexpr const char* kZhong = "\xD6\xD0";       // a common character

// Builds the Text from all bytes of s, with the length taken from the string.
Text T(const std::string& s) { return Text(std::string_view(s)); }
// Turns a byte constant into std::string so '+' can join it with other pieces.
std::string S(const char* s) { return std::string(s); }

// Converts a TextArray to plain strings so EXPECT_EQ can compare it with a list literal and print
// both.
std::vector<std::string> Strings(const TextArray& a) {
  std::vector<std::string> out;
  for (const Text& t : a) out.push_back(t.str());
  return out;
}

// Positions are 1-based: TextMid(t, 2, 3) starts at 'b' and gives "bcd". A start of 0 or below
// gives an empty text rather than being moved to 1. A count past the end stops at the end, and
// INT32_MAX for both arguments still gives empty.
TEST(TextSlices, LeftRightMidEdges) {
  const Text t("abcdef");
  EXPECT_EQ(TextLeft(t, 2), Text("ab"));
  EXPECT_EQ(TextLeft(t, 99), t);
  EXPECT_EQ(TextLeft(t, 0), Text());
  EXPECT_EQ(TextLeft(t, -3), Text());
  EXPECT_EQ(TextRight(t, 2), Text("ef"));
  EXPECT_EQ(TextRight(t, 99), t);
  EXPECT_EQ(TextRight(t, 0), Text());
  EXPECT_EQ(TextRight(t, -1), Text());
  EXPECT_EQ(TextMid(t, 2, 3), Text("bcd"));
  EXPECT_EQ(TextMid(t, 5, 99), Text("ef"));
  EXPECT_EQ(TextMid(t, 6, 1), Text("f"));
  EXPECT_EQ(TextMid(t, 7, 1), Text());
  EXPECT_EQ(TextMid(t, 0, 3), Text());
  EXPECT_EQ(TextMid(t, -5, 3), Text());
  EXPECT_EQ(TextMid(t, 2, 0), Text());
  EXPECT_EQ(TextMid(t, 2, -1), Text());
  EXPECT_EQ(TextMid(t, 2, INT32_MAX), Text("bcdef"));
  EXPECT_EQ(TextMid(t, INT32_MAX, INT32_MAX), Text());
  EXPECT_EQ(TextLength(Text()), 0);
  // TextLength counts bytes, not characters: the two-byte character plus 'z' is 3.
  EXPECT_EQ(TextLength(Text("\xD6\xD0z")), 3);
}

// start is 1-based; expected is the 1-based position of the match or -1.
struct FindCase {
  std::string t;
  std::string s;
  int start;
  bool ignoreCase;
  int expected;
};

class FindTextTable : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindTextTable, Finds) {
  const FindCase& c = GetParam();
  EXPECT_EQ(FindText(T(c.t), T(c.s), c.start, c.ignoreCase), c.expected)
      << "t=" << ::testing::PrintToString(T(c.t)) << " s=" << c.s << " start=" << c.start;
}

// A start below 1 searches from byte 1 (-7 finds 2), and a start past the end gives -1. In "a A1A1
// A1A1" with start 3, byte 3 is the second half of a pair, so the next boundary match is at 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindTextTable,
    ::testing::Values(
        FindCase{"abcabc", "bc", 1, false, 2}, FindCase{"abcabc", "bc", 3, false, 5},
        FindCase{"abcabc", "bc", 5, false, 5}, FindCase{"abcabc", "bc", 6, false, -1},
        FindCase{"abcabc", "bc", 0, false, 2}, FindCase{"abcabc", "bc", -7, false, 2},
        FindCase{"abcabc", "bc", 7, false, -1}, FindCase{"abcabc", "bc", 1000, false, -1},
        FindCase{"abcabc", "xy", 1, false, -1}, FindCase{"ab", "abc", 1, false, -1},
        FindCase{"", "a", 1, false, -1},
        // Empty s: found at 1 while there is something to search.
        FindCase{"abc", "", 1, false, 1}, FindCase{"abc", "", 3, false, 1},
        FindCase{"abc", "", 4, false, -1}, FindCase{"", "", 1, false, -1},
        // Case.
        FindCase{"xABCx", "abc", 1, false, -1}, FindCase{"xABCx", "abc", 1, true, 2},
        FindCase{"xAbCx", "aBc", 1, true, 2}, FindCase{"x[@]x", "{`}", 1, true, -1},
        // The second byte of a two-byte character never starts a match.
        FindCase{S(kTrailI) + "d=5 ", "id=", 1, false, -1},
        FindCase{S(kTrailI) + "d=5 ", "ID=", 1, true, -1},
        FindCase{S(kTrailI) + "d=5 id=6", "id=", 1, false, 7},
        FindCase{S(kTrailI) + "D=5 Id=6", "iD=", 1, true, 7},
        FindCase{"a" + S(kTrailSlash) + "\\n", "\\", 1, false, 4},
        FindCase{S(kTrailBar) + "|", "|", 1, false, 3},
        FindCase{S(kZhong) + S(kTrailI) + "x", "ix", 1, false, -1},
        // A run of high bytes: parity decides, from the start of the text.
        FindCase{"\xB0\xA1\xB0\xA1", "\xA1\xB0", 1, false, -1},
        FindCase{"\xB0\xA1\xB0\xA1", "\xB0\xA1", 2, false, 3},
        FindCase{"a\xA1\xA1\xA1\xA1", "\xA1\xA1", 3, false, 4},
        // The trail byte of a pattern character is compared exactly even
        // when letters may differ in case: 81 69 is not 81 49.
        FindCase{"\x81\x49", "\x81\x69", 1, true, -1},
        FindCase{"\x81\x69", "\x81\x69", 1, true, 1},
        // A lone lead byte at the very end.
        FindCase{"ab\x81", "\x81", 1, false, 3}, FindCase{"ab\x81", "b\x81", 1, false, 2},
        FindCase{"ab\x81", "\x81x", 1, false, -1},
        // 0x80 (euro) and 0xFF stand alone: what follows them starts a
        // character. 0x80 after a lead byte is that pair's second byte.
        FindCase{"\x80\"", "\"", 1, false, 2}, FindCase{"\xFF\"", "\"", 1, false, 2},
        FindCase{"\x80id=5", "id=", 1, false, 2}, FindCase{"\xFF\x80ID=5", "id=", 1, true, 3},
        FindCase{"\x80\x80\xD6\xD0", "\x80\xD6", 1, false, 2},
        FindCase{"\x81\x80\x80", "\x80", 1, false, 3},
        FindCase{"\x80\xFF\xB0\xA1", "\xA1", 1, false, -1}));

// start empty means the whole text; otherwise a match counts only if it ends before start.
struct ReverseCase {
  std::string t;
  std::string s;
  std::optional<int> start;
  bool ignoreCase;
  int expected;
};

class FindTextReverseTable : public ::testing::TestWithParam<ReverseCase> {};

TEST_P(FindTextReverseTable, Finds) {
  const ReverseCase& c = GetParam();
  EXPECT_EQ(FindTextReverse(T(c.t), T(c.s), c.start, c.ignoreCase), c.expected)
      << "t=" << ::testing::PrintToString(T(c.t)) << " s=" << c.s;
}

// For "abcabc" and "bc", start 6 rejects the match at 5, which ends at byte 6, and falls back to
// 2. A start far past the end acts like no start.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindTextReverseTable,
    ::testing::Values(
        ReverseCase{"abcabc", "bc", std::nullopt, false, 5},
        // Wholly before start: the occurrence at 5..6 needs start >= 7.
        ReverseCase{"abcabc", "bc", 7, false, 5}, ReverseCase{"abcabc", "bc", 6, false, 2},
        ReverseCase{"abcabc", "bc", 4, false, 2}, ReverseCase{"abcabc", "bc", 3, false, -1},
        ReverseCase{"abcabc", "bc", 2, false, -1}, ReverseCase{"abcabc", "a", 2, false, 1},
        ReverseCase{"abcabc", "a", 1, false, -1}, ReverseCase{"abcabc", "a", 0, false, -1},
        ReverseCase{"abcabc", "a", -9, false, -1},
        ReverseCase{"abcabc", "bc", 1000, false, 5},
        ReverseCase{"abcabc", "BC", std::nullopt, false, -1},
        ReverseCase{"abcabc", "BC", std::nullopt, true, 5},
        ReverseCase{"", "a", std::nullopt, false, -1},
        ReverseCase{"abc", "", std::nullopt, false, -1},
        ReverseCase{"id=1 " + S(kTrailI) + "d=5", "id=", std::nullopt, false, 1},
        ReverseCase{"id=1 " + S(kTrailI) + "d=5", "ID=", std::nullopt, true, 1},
        ReverseCase{S(kTrailI) + "d=5", "id=", std::nullopt, false, -1},
        ReverseCase{"\xB0\xA1\xB0\xA1\xB0\xA1", "\xA1\xB0", std::nullopt, false, -1},
        ReverseCase{"\xB0\xA1\xB0\xA1\xB0\xA1", "\xB0\xA1", std::nullopt, false, 5},
        ReverseCase{"\xB0\xA1\xB0\xA1\xB0\xA1", "\xB0\xA1", 6, false, 3},
        ReverseCase{"ab\x81", "\x81", std::nullopt, false, 3}));

// count empty means every occurrence. caseSensitive is the reverse of the ignoreCase flag used by
// the search functions.
struct ReplaceCase {
  std::string t;
  std::string s;
  std::string r;
  int start;
  std::optional<int> count;
  bool caseSensitive;
  std::string expected;
};

class ReplaceTextTable : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceTextTable, Replaces) {
  const ReplaceCase& c = GetParam();
  EXPECT_EQ(ReplaceText(T(c.t), T(c.s), T(c.r), c.start, c.count, c.caseSensitive), T(c.expected))
      << "t=" << ::testing::PrintToString(T(c.t)) << " s=" << c.s;
}

// Matches do not overlap and the scan resumes after each replacement. So "aaa" with "aa" gives
// "ba", and the inserted "abab" is never searched again. A count of 0 or below replaces nothing,
// and an empty s leaves the text as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceTextTable,
    ::testing::Values(
        ReplaceCase{"a-b-c", "-", "+", 1, std::nullopt, true, "a+b+c"},
        ReplaceCase{"a-b-c", "-", "", 1, std::nullopt, true, "abc"},
        ReplaceCase{"a-b-c", "-", "+", 3, std::nullopt, true, "a-b+c"},
        ReplaceCase{"a-b-c", "-", "+", 0, std::nullopt, true, "a+b+c"},
        ReplaceCase{"a-b-c", "-", "+", 6, std::nullopt, true, "a-b-c"},
        ReplaceCase{"a-b-c", "-", "+", 1, 1, true, "a+b-c"},
        ReplaceCase{"a-b-c", "-", "+", 1, 0, true, "a-b-c"},
        ReplaceCase{"a-b-c", "-", "+", 1, -1, true, "a-b-c"},
        ReplaceCase{"a-b-c", "-", "+", 1, 99, true, "a+b+c"},
        ReplaceCase{"aaaa", "aa", "b", 1, std::nullopt, true, "bb"},
        ReplaceCase{"aaa", "aa", "b", 1, std::nullopt, true, "ba"},
        ReplaceCase{"abab", "ab", "abab", 1, std::nullopt, true, "abababab"},
        ReplaceCase{"", "a", "b", 1, std::nullopt, true, ""},
        ReplaceCase{"abc", "", "x", 1, std::nullopt, true, "abc"},
        ReplaceCase{"abc", "abc", "", 1, std::nullopt, true, ""},
        // Letters match either case unless asked otherwise.
        ReplaceCase{"xAbx", "aB", "-", 1, std::nullopt, false, "x-x"},
        ReplaceCase{"xAbx", "aB", "-", 1, std::nullopt, true, "xAbx"},
        // Quotes are removed from whole pages this way.
        ReplaceCase{"<a href=\"x\">", "\"", "", 1, std::nullopt, false, "<a href=x>"},
        // A trail byte is never the start of a replaced occurrence, nor
        // changed by case folding.
        ReplaceCase{S(kTrailI) + "d=5 id=6", "id=", "#", 1, std::nullopt, false,
                    S(kTrailI) + "d=5 #6"},
        ReplaceCase{S(kTrailI) + "D=5 ID=6", "id=", "#", 1, std::nullopt, false,
                    S(kTrailI) + "D=5 #6"},
        ReplaceCase{"\x81\x49\x81\x69", "\x81\x69", "x", 1, std::nullopt, false, "\x81\x49x"},
        ReplaceCase{S(kTrailSlash) + "\\", "\\", "/", 1, std::nullopt, true,
                    S(kTrailSlash) + "/"},
        ReplaceCase{"\xB0\xA1\xB0\xA1", "\xA1\xB0", "x", 1, std::nullopt, true,
                    "\xB0\xA1\xB0\xA1"},
        ReplaceCase{"ab\x81", "\x81", "c", 1, std::nullopt, true, "abc"},
        // Found by fuzzing the scraper: a quote right after 0x80 or 0xFF
        // survived quote removal.
        ReplaceCase{"\x80\"x\xFF\"", "\"", "", 1, std::nullopt, true, "\x80x\xFF"}));

// expected lists the pieces in order, with no separator in them.
struct SplitCase {
  std::string t;
  std::string sep;
  std::vector<std::string> expected;
};

class SplitTextTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTextTable, Splits) {
  const SplitCase& c = GetParam();
  EXPECT_EQ(Strings(SplitText(T(c.t), T(c.sep))), c.expected)
      << "t=" << ::testing::PrintToString(T(c.t)) << " sep=" << c.sep;
}

// A separator at the end adds no empty piece ("a," gives {"a"}), but one between two separators
// stays ("a,," gives {"a", ""}). An empty text gives no pieces, and an empty separator gives the
// whole text.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTextTable,
    ::testing::Values(
        SplitCase{"a,b,c", ",", {"a", "b", "c"}}, SplitCase{",a", ",", {"", "a"}},
        SplitCase{"a,,b", ",", {"a", "", "b"}}, SplitCase{"a,", ",", {"a"}},
        SplitCase{"a,,", ",", {"a", ""}}, SplitCase{",", ",", {""}},
        SplitCase{"abc", ",", {"abc"}}, SplitCase{"", ",", {}}, SplitCase{"abc", "", {"abc"}},
        SplitCase{"", "", {}}, SplitCase{"a<td>b<td>", "<td>", {"a", "b"}},
        // Splitting is exact: letters of the separator keep their case.
        SplitCase{"aXbxc", "x", {"aXb", "c"}},
        SplitCase{S(kTrailI) + "d=5 id=6", "id=", {S(kTrailI) + "d=5 ", "6"}},
        SplitCase{S(kTrailBar) + "|x", "|", {S(kTrailBar), "x"}},
        SplitCase{"\xB0\xA1\xB0\xA1", "\xA1\xB0", {"\xB0\xA1\xB0\xA1"}},
        SplitCase{"a,b\x81", ",", {"a", "b\x81"}},
        // Found by fuzzing: a row marker right after 0xFF or 0x80 was missed.
        SplitCase{"x\xFF<td>y\x80<td>", "<td>", {"x\xFF", "y\x80"}}));

struct TrimCase {
  std::string t;
  std::string expected;
};

class TrimSpacesTable : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimSpacesTable, Trims) {
  const TrimCase& c = GetParam();
  EXPECT_EQ(TrimSpaces(T(c.t)), T(c.expected)) << ::testing::PrintToString(T(c.t));
}

// Only the ASCII space and the pair A1 A1 are trimmed; tab, CR and LF stay. In "A1 A1 A1" the
// first pair is a space and goes, and the lone A1 left at the end stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrimSpacesTable,
    ::testing::Values(
        TrimCase{"  a b  ", "a b"}, TrimCase{"", ""}, TrimCase{"   ", ""},
        TrimCase{"\xA1\xA1" "a\xA1\xA1", "a"}, TrimCase{" \xA1\xA1 \xA1\xA1", ""},
        TrimCase{"\ta\r\n", "\ta\r\n"}, TrimCase{" \ta ", "\ta"},
        // A character whose second byte is A1 or 0x20 is not a space.
        TrimCase{"\xB0\xA1", "\xB0\xA1"}, TrimCase{"\xB0\xA1\xA1\xA1", "\xB0\xA1"},
        TrimCase{"x\xA1\xA1\xA1", "x\xA1\xA1\xA1"}, TrimCase{"\x81\x20", "\x81\x20"},
        TrimCase{" \x81\x20 ", "\x81\x20"}, TrimCase{"\xA1\xA1\xA1", "\xA1"},
        TrimCase{" a\x81", "a\x81"},
        // Found by fuzzing: 0x80 and 0xFF do not take the space after them.
        TrimCase{" \x80 \xFF ", "\x80 \xFF"}));

// Only ASCII letters that begin a character change. The 0x69 and 0x49 that follow 0x81 are second
// bytes and keep their case.
TEST(CaseChange, AsciiLettersOnlyAndNeverASecondByte) {
  EXPECT_EQ(ToUpper(Text("abc-XYZ-09")), Text("ABC-XYZ-09"));
  EXPECT_EQ(ToLower(Text("abc-XYZ-09")), Text("abc-xyz-09"));
  const Text mixed(std::string_view(S(kTrailI) + "i" + "\x81\x49" "I" + kZhong));
  EXPECT_EQ(ToUpper(mixed), T(S(kTrailI) + "I" + "\x81\x49" "I" + kZhong));
  EXPECT_EQ(ToLower(mixed), T(S(kTrailI) + "i" + "\x81\x49" "i" + kZhong));
  EXPECT_EQ(ToUpper(Text("a\x81")), Text("A\x81"));
  EXPECT_EQ(ToUpper(Text("\x80" "a\xFF" "b")), Text("\x80" "A\xFF" "B"));  // found by fuzzing
  EXPECT_EQ(ToUpper(Text()), Text());
}

// CharCode gives the first byte as a signed char, so 0x80 is -128, 0xFF is -1, and a two-byte
// character gives its lead byte's signed value. CharFromCode(0) gives an empty text, not a NUL
// byte.
TEST(Codes, CharFromCodeAndCharCode) {
  EXPECT_EQ(CharFromCode(65), Text("A"));
  EXPECT_EQ(CharFromCode(0), Text());
  EXPECT_EQ(CharFromCode(0xD6), Text("\xD6"));
  EXPECT_EQ(CharCode(Text("A")), 65);
  EXPECT_EQ(CharCode(Text()), 0);
  EXPECT_EQ(CharCode(Text("\x80")), -128);
  EXPECT_EQ(CharCode(Text("\xFF")), -1);
  EXPECT_EQ(CharCode(Text(kZhong)), static_cast<signed char>('\xD6'));
}

// Leading whitespace is skipped, then an optional sign and digits are read up to the first
// non-digit. "12 34" is 12, a lone "-" is 0, and a character that is not a digit ahead of "1"
// gives 0.
TEST(Numbers, TextToInt) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"42", 42}, {"  -17x", -17}, {"+8", 8}, {"\t\r\n 5", 5}, {"", 0}, {"abc", 0},
      {"-", 0}, {"12 34", 12}, {"007", 7},
      // Full-width digits, sign and space fold to ASCII first.
      {"\xA3\xB1\xA3\xB2", 12}, {"\xA1\xA1\xA3\xAD\xA3\xB3", -3}, {"\xA3\xB1" "2", 12},
      {"\xD6\xD0" "1", 0},
      // Overflow clamps instead of wrapping.
      {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
      {"99999999999999999999", 2147483647}, {"-99999999999999999999", -2147483647 - 1}};
  for (const auto& [text, expected] : cases) {
    // The failing input is printed with escapes so high bytes stay readable.
    EXPECT_EQ(TextToInt(T(text)), expected) << ::testing::PrintToString(T(text));
  }
}

// Upper-case digits with no leading zeros or prefix, across the whole unsigned 32-bit range.
TEST(Numbers, ToHexText) {
  EXPECT_EQ(ToHexText(0), Text("0"));
  EXPECT_EQ(ToHexText(10), Text("A"));
  EXPECT_EQ(ToHexText(255), Text("FF"));
  EXPECT_EQ(ToHexText(0x1F), Text("1F"));
  EXPECT_EQ(ToHexText(0xFFFFFFFFu), Text("FFFFFFFF"));
}

// A count of zero or below gives an empty text, and so does repeating an empty text any number of
// times.
TEST(Building, SpaceAndRepeat) {
  EXPECT_EQ(SpaceText(3), Text("   "));
  EXPECT_EQ(SpaceText(0), Text());
  EXPECT_EQ(SpaceText(-2), Text());
  EXPECT_EQ(RepeatText(3, Text("ab")), Text("ababab"));
  EXPECT_EQ(RepeatText(0, Text("ab")), Text());
  EXPECT_EQ(RepeatText(-1, Text("ab")), Text());
  EXPECT_EQ(RepeatText(5, Text()), Text());
}

// BytesToText stops at the first zero byte, so "ab\0cd" gives "ab". Unlike TextMid, BytesMid moves
// a start below 1 up to 1 (-4 gives "a") and cuts a long count at the end (5, 9 gives "d").
TEST(ByteSets, Operations) {
  const Bytes b(std::string_view("ab\0cd", 5));
  EXPECT_EQ(BytesLength(b), 5);
  EXPECT_EQ(BytesToText(b), Text("ab"));
  EXPECT_EQ(BytesToText(Bytes(std::string_view("xyz"))), Text("xyz"));
  EXPECT_EQ(TextToBytes(Text(kZhong)), Bytes(std::string_view(kZhong)));
  EXPECT_EQ(TextToBytes(Text()), Bytes());
  EXPECT_EQ(BytesLeft(b, 3), Bytes(std::string_view("ab\0", 3)));
  EXPECT_EQ(BytesLeft(b, 99), b);
  EXPECT_EQ(BytesLeft(b, -1), Bytes());
  EXPECT_EQ(BytesMid(b, 3, 2), Bytes(std::string_view("\0c", 2)));
  EXPECT_EQ(BytesMid(b, 0, 2), Bytes(std::string_view("ab")));
  EXPECT_EQ(BytesMid(b, -4, 1), Bytes(std::string_view("a")));
  EXPECT_EQ(BytesMid(b, 5, 9), Bytes(std::string_view("d")));
  EXPECT_EQ(BytesMid(b, 6, 1), Bytes());
  EXPECT_EQ(BytesMid(b, 2, 0), Bytes());
  EXPECT_EQ(ZeroBytes(3), Bytes(std::string_view("\0\0\0", 3)));
  EXPECT_EQ(ZeroBytes(0), Bytes());
  EXPECT_EQ(ZeroBytes(-1), Bytes());
}

// Indexes are 1-based, like the text positions.
TEST(TextArrayAt, OneBased) {
  const TextArray a = {Text("x"), Text("y")};
  EXPECT_EQ(TextArrayAt(a, 1), Text("x"));
  EXPECT_EQ(TextArrayAt(a, 2), Text("y"));
}

// Index 0, an index past the end, and any index into an empty array all end the process with a
// message containing "run-time error".
TEST(TextArrayAtDeathTest, OutOfRangeStopsTheProgram) {
  const TextArray a = {Text("x")};
  EXPECT_DEATH(TextArrayAt(a, 0), "run-time error");
  EXPECT_DEATH(TextArrayAt(a, 2), "run-time error");
  EXPECT_DEATH(TextArrayAt(TextArray{}, 1), "run-time error");
}

TEST(PrintTo, EscapesNonAscii) {
  // Bytes from 0x80 and the double quote are escaped, and the whole value is wrapped in quotes.
  EXPECT_EQ(::testing::PrintToString(Text("a\xD6\xD0\"")), "\"a\\xD6\\xD0\\\"\"");
}

// Reference implementations that walk the text character by character. The
// real operations find candidates with a byte search and decide boundaries
// from the bytes before them; random texts full of high bytes and letters
// that can be second bytes compare the two.
std::vector<bool> Starts(const std::string& t) {
  // One entry per byte position plus one for the end, so the end can be marked and indexed.
  std::vector<bool> starts(t.size() + 1, false);
  size_t i = 0;
  while (i < t.size()) {
    starts[i] = true;
    // A lead byte takes the next byte as its second half. Every other byte, including 0x80 and
    // 0xFF as the tables show, stands alone.
    i += IsGbkLead(static_cast<unsigned char>(t[i])) ? 2 : 1;
  }
  // When a lone lead byte ends the text, i steps one past the end and the end position stays
  // unmarked.
  if (i == t.size()) starts[i] = true;
  return starts;
}

// A byte that differs is accepted only when ignoreCase is set, it is not a second byte of the
// pattern, and FoldLower makes both bytes equal.
bool RefMatch(const std::string& t, size_t p, const std::string& s, bool ignoreCase) {
  // A match may not run past the end of the text.
  if (p + s.size() > t.size()) return false;
  for (size_t k = 0; k < s.size(); ++k) {
    const char a = t[p + k];
    const char b = s[k];
    if (a == b) continue;
    // Inside an aligned match the previous byte decides whether this is a
    // second byte; recompute it from the pattern.
    bool second = false;
    // Walks the pattern from its start, skipping each lead's second byte. For s = 81 69 and k = 1,
    // j = 0 is a lead directly before k, so 'I' against 'i' is rejected there.
    for (size_t j = 0; j < k; ++j) {
      if (IsGbkLead(static_cast<unsigned char>(s[j]))) {
        if (j + 1 == k) second = true;
        ++j;
      }
    }
    if (!ignoreCase || second || FoldLower(a) != FoldLower(b)) return false;
  }
  return true;
}

// Tries each character start from start - 1 onward and returns the first match, 1-based. start
// must be at least 1, since start - 1 is cast to size_t.
int RefFind(const std::string& t, const std::string& s, int start, bool ignoreCase) {
  const std::vector<bool> starts = Starts(t);
  for (size_t p = static_cast<size_t>(start - 1); p < t.size(); ++p) {
    if (starts[p] && RefMatch(t, p, s, ignoreCase)) return static_cast<int>(p + 1);
  }
  return -1;
}

// Scans from the end for a match that ends before start. For "abcabc", "bc" and start 7, p = 4
// gives 4 + 2 = 6 < 7, so the result is 5.
int RefFindReverse(const std::string& t, const std::string& s, int start, bool ignoreCase) {
  const std::vector<bool> starts = Starts(t);
  // p-- > 0 counts down to 0 without the unsigned wraparound that p >= 0 would hit.
  for (size_t p = t.size(); p-- > 0;) {
    if (static_cast<long long>(p + s.size()) < start && starts[p] &&
        RefMatch(t, p, s, ignoreCase)) {
      return static_cast<int>(p + 1);
    }
  }
  return -1;
}

// Boundaries come from the original text, so bytes copied after a replaced match keep their
// original alignment.
std::string RefReplace(const std::string& t, const std::string& s, const std::string& r,
                       bool ignoreCase) {
  const std::vector<bool> starts = Starts(t);
  std::string out;
  size_t p = 0;
  while (p < t.size()) {
    if (starts[p] && RefMatch(t, p, s, ignoreCase)) {
      out += r;
      p += s.size();
    } else {
      out += t[p++];
    }
  }
  return out;
}

// A piece is pushed at every separator even when empty, but the last piece only when it is not
// empty. This matches "a," giving {"a"} and "a,," giving {"a", ""}.
std::vector<std::string> RefSplit(const std::string& t, const std::string& sep) {
  const std::vector<bool> starts = Starts(t);
  std::vector<std::string> out;
  std::string piece;
  size_t p = 0;
  while (p < t.size()) {
    if (starts[p] && RefMatch(t, p, sep, false)) {
      out.push_back(piece);
      piece.clear();
      p += sep.size();
    } else {
      piece += t[p++];
    }
  }
  if (!piece.empty()) out.push_back(piece);
  return out;
}

TEST(TextOpsRandom, AgreeWithCharacterByCharacterWalk) {
  // Mixes lead bytes, the lone bytes 0x80 and 0xFF, A1, which can be a lead or a second byte, and
  // ASCII letters and signs that can be second bytes, so that matches on and off boundaries are
  // both common.
  const std::string alphabet = "\x80\x81\xA1\xB0\xFFiId=\\|\" ";
  // A fixed seed makes every failing round reproducible.
  std::mt19937 rng(12345);
  const auto randomText = [&](size_t maxLen) {
    std::string s(rng() % (maxLen + 1), ' ');
    for (char& c : s) c = alphabet[rng() % alphabet.size()];
    return s;
  };
  for (int round = 0; round < 20000; ++round) {
    const std::string t = randomText(24);
    std::string s = randomText(3);
    // An empty pattern follows its own rule (found at 1), which the reference does not model, so
    // it becomes "i".
    if (s.empty()) s = "i";
    // Odd rounds ignore case, even rounds compare exactly.
    const bool ic = (round & 1) != 0;
    // start runs from 0 to size + 1, covering a start below 1 and one past the end.
    const int start = static_cast<int>(rng() % (t.size() + 2));
    const Text tt = T(t);
    const Text st = T(s);
    // FindText treats a start below 1 as 1; the reference needs a start of at least 1, and past
    // the end nothing is found.
    const int from = start < 1 ? 1 : start;
    const int expectedFind = from > static_cast<int>(t.size()) ? -1 : RefFind(t, s, from, ic);
    ASSERT_EQ(FindText(tt, st, start, ic), expectedFind)
        << ::testing::PrintToString(tt) << " " << ::testing::PrintToString(st) << " " << start;
    if (!ic) {
      // The same search with the pattern prepared once, over a view, 0-based.
      const std::size_t p = ViewFinder(s).Find(t, static_cast<std::size_t>(from - 1));
      ASSERT_EQ(p == std::string_view::npos ? -1 : static_cast<int>(p + 1), expectedFind)
          << ::testing::PrintToString(tt) << " " << ::testing::PrintToString(st) << " " << start;
    }
    // A match must end before start, and no match ends before byte 1, so a start of 0 or 1 finds
    // nothing.
    const int expectedRev = start < 2 ? -1 : RefFindReverse(t, s, start, ic);
    ASSERT_EQ(FindTextReverse(tt, st, start, ic), expectedRev)
        << ::testing::PrintToString(tt) << " " << ::testing::PrintToString(st) << " " << start;
    ASSERT_EQ(FindTextReverse(tt, st, std::nullopt, ic),
              RefFindReverse(t, s, static_cast<int>(t.size()) + 1, ic));
    // ReplaceText's flag means case-sensitive, so !ic asks for the same matching as ic does in the
    // reference.
    ASSERT_EQ(ReplaceText(tt, st, Text("#"), 1, std::nullopt, !ic), T(RefReplace(t, s, "#", ic)))
        << ::testing::PrintToString(tt) << " " << ::testing::PrintToString(st);
    // SplitText always matches exactly, so the reference is called without ignoring case.
    ASSERT_EQ(Strings(SplitText(tt, st)), RefSplit(t, s))
        << ::testing::PrintToString(tt) << " " << ::testing::PrintToString(st);
  }
}

// Long texts take the skip-table search for patterns of four bytes or more:
// the same comparison with few distinct bytes, so that matches on and off
// character boundaries and near-misses are common.
TEST(TextOpsRandom, LongTextsAgreeWithCharacterByCharacterWalk) {
  // Few distinct bytes make long partial matches and near misses frequent.
  const std::string alphabet = "\x81\xA1\xB0<a\"";
  std::mt19937 rng(20261212);
  const auto randomText = [&](size_t length) {
    std::string s(length, ' ');
    for (char& c : s) c = alphabet[rng() % alphabet.size()];
    return s;
  };
  for (int round = 0; round < 200; ++round) {
    // Texts of 4096 to 6143 bytes and patterns of 4 to 8 bytes.
    const std::string t = randomText(4096 + rng() % 2048);
    const std::string s = randomText(4 + rng() % 5);
    const bool ic = (round & 1) != 0;
    // Always a valid start from 1 to the length, so the reference can be called directly.
    const int start = 1 + static_cast<int>(rng() % t.size());
    const Text tt = T(t);
    const Text st = T(s);
    ASSERT_EQ(FindText(tt, st, start, ic), RefFind(t, s, start, ic)) << ::testing::PrintToString(st);
    if (!ic) {
      const std::size_t p = ViewFinder(s).Find(t, static_cast<std::size_t>(start - 1));
      ASSERT_EQ(p == std::string_view::npos ? -1 : static_cast<int>(p + 1), RefFind(t, s, start, false))
          << ::testing::PrintToString(st);
    }
    ASSERT_EQ(ReplaceText(tt, st, Text("#"), 1, std::nullopt, !ic), T(RefReplace(t, s, "#", ic)))
        << ::testing::PrintToString(st);
    ASSERT_EQ(Strings(SplitText(tt, st)), RefSplit(t, s)) << ::testing::PrintToString(st);
  }
}

// High bytes only, with the pattern at every second byte and never on a
// character boundary: deciding each candidate by walking back to the start of
// the text would take seconds here (quadratic); the real work takes about a
// millisecond.
TEST(TextOpsHighBytesOnly, StayLinear) {
  // 32 KiB of B0 A1 pairs. Every A1 B0 lies across two characters, at an even 1-based position,
  // never on a boundary.
  std::string high;
  while (high.size() < (32u << 10)) high += "\xB0\xA1";
  const Text t = T(high);
  const Text s("\xA1\xB0");
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(FindText(t, s), -1);
  EXPECT_EQ(FindText(t, s, 1, true), -1);
  EXPECT_EQ(FindTextReverse(t, s), -1);
  EXPECT_EQ(ReplaceText(t, s, Text("x")), t);
  EXPECT_EQ(SplitText(t, s).size(), 1u);
  // The length is even and pairs start at odd 1-based positions, so the last pair starts at length
  // - 1 and is found there.
  EXPECT_EQ(FindText(t, Text("\xB0\xA1"), t.length() - 1), t.length() - 1);
  // Only the first pair, bytes 1 to 2, ends before 4; the second ends at byte 4 and does not
  // count.
  EXPECT_EQ(FindTextReverse(t, Text("\xB0\xA1"), 4), 1);
  const auto elapsed = std::chrono::steady_clock::now() - begin;
  // The bound is wide enough for slow machines yet far below what a quadratic walk would take.
  EXPECT_LT(elapsed, std::chrono::seconds(3));
}

}  // namespace
}  // namespace ktv
