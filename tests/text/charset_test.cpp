// Charset conversion: GBK to and from UTF-8 and UTF-16, invalid input to "?",
// the whole code page against a table taken on Windows.
#include "text/charset.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/text_print.h"

namespace ktv {
namespace {

using namespace std::string_view_literals;

Bytes B(std::string_view s) { return Bytes(s); }

std::string Utf8Of(char32_t code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

std::uint64_t Fnv1a(std::string_view bytes) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ull;
  }
  return hash;
}

struct Case {
  const char* name;
  std::string_view in;
  std::string_view out;
};

// UTF-8 to GBK with the default names.
TEST(ConvertCharset, Utf8ToGbk) {
  const Case cases[] = {
      {"empty", ""sv, ""sv},
      {"ascii", "GET /isearch.asp?ktv=1 \t\r\n~"sv, "GET /isearch.asp?ktv=1 \t\r\n~"sv},
      {"chinese", "\xE4\xB8\xAD"sv, "\xD6\xD0"sv},
      {"mixed", "a\xE6\x90\x9C\xE7\xB4\xA2-b"sv, "a\xCB\xD1\xCB\xF7-b"sv},
      {"euro is the single byte 0x80", "\xE2\x82\xAC"sv, "\x80"sv},
      {"em dash", "\xE2\x80\x94"sv, "\xA1\xAA"sv},
      {"superscript two has no lookalike", "x\xC2\xB2"sv, "x?"sv},
      {"accented capital has no lookalike", "\xC3\x80\xC3\xA9"sv, "?\xA8\xA6"sv},
      {"outside GBK", "\xE0\xB8\x81z"sv, "?z"sv},
      {"beyond the BMP is one ?", "\xF0\x9F\x98\x80!"sv, "?!"sv},
      {"zero bytes kept", "a\0\xE4\xB8\xAD\0"sv, "a\0\xD6\xD0\0"sv},
      {"leading BOM dropped", "\xEF\xBB\xBF\xE4\xB8\xAD"sv, "\xD6\xD0"sv},
      {"user-defined area first", "\xEE\x80\x80"sv, "\xAA\xA1"sv},
      {"user-defined area last", "\xEE\xA1\xA4"sv, "\xFE\xA0"sv},
      {"past the user-defined area", "\xEE\xA1\xA5"sv, "?"sv},
      {"U+F8F5 is 0xFF", "\xEF\xA3\xB5"sv, "\xFF"sv},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertCharset(B(c.in)), B(c.out)) << c.name;
  }
}

// One "?" for each maximal invalid subpart; the rest is still converted.
TEST(ConvertCharset, InvalidUtf8) {
  const Case cases[] = {
      {"bad byte between characters", "\xE4\xB8\xAD\xFF\xE4\xB8\xAD"sv, "\xD6\xD0?\xD6\xD0"sv},
      {"stray continuation", "a\x80" "b"sv, "a?b"sv},
      {"cut short by ascii", "a\xE4\xB8" "b"sv, "a?b"sv},
      {"cut short by a lead", "\xE4\xB8\xE4\xB8\xAD"sv, "?\xD6\xD0"sv},
      {"cut short at the end", "ab\xE4\xB8"sv, "ab?"sv},
      {"overlong", "\xC0\xAF"sv, "??"sv},
      {"overlong three bytes", "\xE0\x80\xAF"sv, "???"sv},
      {"encoded surrogate", "\xED\xA0\x80"sv, "???"sv},
      {"above U+10FFFF", "\xF4\x90\x80\x80"sv, "????"sv},
      {"cut four-byte sequence", "\xF0\x9F\x98z"sv, "?z"sv},
      {"BOM only at the start", "a\xEF\xBB"sv, "a?"sv},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertCharset(B(c.in)), B(c.out)) << c.name;
  }
}

// Long input crosses the converter's blocks and the ASCII fast path; a bad
// byte or a character without a GBK form anywhere costs one "?" and nothing
// else.
TEST(ConvertCharset, LongMixedInput) {
  std::string in;
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    in += "\xE4\xB8\xAD\xE6\x96\x87 title ";
    expected += "\xD6\xD0\xCE\xC4 title ";
    if (i % 97 == 0) {
      in += std::string(100, 'x');
      expected += std::string(100, 'x');
    }
    if (i % 1001 == 0) {
      in += "\xC2\xB2\xFE";
      expected += "??";
    }
    if (i % 1234 == 0) {
      in += "\xEE\x80\x81";
      expected += "\xAA\xA2";
    }
  }
  const Bytes out = ConvertCharset(B(in));
  EXPECT_EQ(out.size(), expected.size());
  EXPECT_TRUE(out == B(expected));
}

// What a pass over ConvertCharset's result would make of it for a page:
// quotes dropped, zero bytes made spaces.
std::string PageOf(std::string_view converted) {
  std::string out;
  for (const char c : converted) {
    if (c != '"') out += c == '\0' ? ' ' : c;
  }
  return out;
}

// In place, with any number of units to a converter call, the result is
// ConvertCharset's (and, for a page, that with quotes out and zeros made
// spaces): a call may end inside a character, an invalid sequence or the
// byte-order mark, and what is written never overtakes what is still to be
// read (AddressSanitizer and the comparison see to that).
TEST(Utf8ToGbkInPlace, MatchesConvertCharsetForEveryFlushSize) {
  const std::string inputs[] = {
      "",
      "\xEF\xBB\xBF",
      "\xEF\xBB\xBFplain <td>ascii</td>",
      "\xE4\xB8\xAD\xE6\x96\x87 title \xE4\xB8\xAD",
      "a\xC2\xB2\xFE\xC0\x80z",                       // no GBK form, bytes that start nothing
      "\xE4\xB8 cut \xF0\x9F\x8E\xA4 \xF0\x9F\x8E",   // sequences cut short, beyond the BMP
      "\xEF\xA3\xB5 \xED\xA0\x80 \xEE\x80\x81",       // U+F8F5, a surrogate form, a private use
      std::string("\x80\x80\x80\xBF\xE4\xB8\xAD\x22\x00\x22"sv),
      std::string("\xEF\xBB\xBF\"\"\0\xE4\"\xB8\0\xAD <a href=\"x\">\xE4\xB8\xAD\"</a>"sv),
      std::string("<td><a href=\"/imv.asp?id=1\" class=\"link\"><span>\xE4\xB8\xAD\"\0\"</span>"sv),
  };
  for (const std::string& in : inputs) {
    const std::string want(ConvertCharset(B(in)).view());
    for (const std::size_t flushAt : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5},
                                      std::size_t{7}, kWideFlushUnits}) {
      SCOPED_TRACE(testing::Message() << "input " << testing::PrintToString(in) << ", flush at "
                                      << flushAt);
      std::string bytes = in;
      Utf8ToGbkInPlace(bytes, AsciiBytes::kKept, flushAt);
      EXPECT_EQ(bytes, want);
      bytes = in;
      Utf8ToGbkInPlace(bytes, AsciiBytes::kPage, flushAt);
      EXPECT_EQ(bytes, PageOf(want));
    }
  }
  // Long ASCII runs dense with quotes and zeros, at every place in a word of
  // eight bytes, and bytes a borrow from a zero or a quote could mistake for
  // one ('!' and '#' are a quote's neighbours, 0x01 a zero's).
  const char dense[] = {'"', '\0', '#', '!', '\x01', 'a'};
  unsigned seed = 7;
  for (std::size_t length = 0; length < 120; ++length) {
    std::string run;
    for (std::size_t k = 0; k < length; ++k) {
      seed = seed * 1103515245u + 12345u;
      run += dense[(seed >> 16) % std::size(dense)];
    }
    const std::string in = run + "\xE4\xB8\xAD" + run;
    std::string bytes = in;
    Utf8ToGbkInPlace(bytes, AsciiBytes::kPage, kWideFlushUnits);
    EXPECT_EQ(bytes, PageOf(std::string(ConvertCharset(B(in)).view())))
        << testing::PrintToString(in);
  }
  // A large, mixed page, many calls of the converter.
  std::string page;
  for (int i = 0; i < 5000; ++i) {
    page += "<td><a href=\"/imv.asp?id=1\">\xE4\xB8\xAD\xE6\x96\x87 x</a></td>";
    if (i % 333 == 0) page += "\xC2\xB2\xFE\xF0\x9F\x8E\xA4\"\"";
  }
  const std::string want(ConvertCharset(B(page)).view());
  for (const AsciiBytes ascii : {AsciiBytes::kKept, AsciiBytes::kPage}) {
    std::string bytes = page;
    Utf8ToGbkInPlace(bytes, ascii, 4093);
    EXPECT_TRUE(bytes == (ascii == AsciiBytes::kPage ? PageOf(want) : want));
  }
}

// The page pass looks at ASCII bytes only: no other character may come out
// of the converter as a quote or a zero byte, or one would be missed.
TEST(Utf8ToGbkInPlace, NoCharacterButAsciiBecomesAQuoteOrAZero) {
  std::string all;
  for (char32_t code = 0x80; code <= 0x10FFFF; ++code) {
    if (code < 0xD800 || code > 0xDFFF) AppendUtf8(code, all);
  }
  const Bytes converted = ConvertCharset(B(all));
  EXPECT_EQ(converted.view().find('"'), std::string_view::npos);
  EXPECT_EQ(converted.view().find('\0'), std::string_view::npos);
}

TEST(ConvertCharset, GbkToUtf8) {
  const Case cases[] = {
      {"chinese", "\xD6\xD0"sv, "\xE4\xB8\xAD"sv},
      {"euro", "\x80"sv, "\xE2\x82\xAC"sv},
      {"user-defined AAA1", "\xAA\xA1"sv, "\xEE\x80\x80"sv},
      {"user-defined F8A1", "\xF8\xA1"sv, "\xEE\x88\xB4"sv},
      {"user-defined A140", "\xA1\x40"sv, "\xEE\x93\x86"sv},
      {"user-defined A3A0", "\xA3\xA0"sv, "\xEE\x97\xA5"sv},
      {"user-defined D7FA", "\xD7\xFA"sv, "\xEE\xA0\x90"sv},
      {"user-defined FEA0", "\xFE\xA0"sv, "\xEE\xA1\xA4"sv},
      {"0xFF", "\xFF"sv, "\xEF\xA3\xB5"sv},
      {"lone lead byte at the end", "ab\xD6"sv, "ab?"sv},
      {"lead byte before an ascii byte that is no trail", "\xD6\"x"sv, "?\"x"sv},
      {"lead byte before 0x7F", "\x81\x7F"sv, "?\x7F"sv},
      {"zero byte kept", "\xD6\xD0\0a"sv, "\xE4\xB8\xAD\0a"sv},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertCharset(B(c.in), "GBK", "UTF-8"), B(c.out)) << c.name;
  }
}

TEST(ConvertCharset, Names) {
  const Bytes zhong = B("\xE4\xB8\xAD");
  EXPECT_EQ(ConvertCharset(zhong, "utf-8", "gbk"), B("\xD6\xD0"));
  EXPECT_EQ(ConvertCharset(zhong, "UTF8", "GB2312"), B("\xD6\xD0"));
  EXPECT_EQ(ConvertCharset(zhong, "Utf-8", "cp936"), B("\xD6\xD0"));
  EXPECT_EQ(ConvertCharset(B("\xD6\xD0"), "CP936", ""), B("\xD6\xD0"));
  EXPECT_EQ(ConvertCharset(B("\xD6\xD0"), "gbk", "utf8"), zhong);
  EXPECT_EQ(ConvertCharset(zhong, "latin1"), Bytes());
  EXPECT_EQ(ConvertCharset(zhong, "", "shift_jis"), Bytes());
  EXPECT_EQ(ConvertCharset(Bytes(), "latin1"), Bytes());
  // The way leads through GBK, so UTF-8 to UTF-8 keeps only what GBK holds.
  EXPECT_EQ(ConvertCharset(B("\xE4\xB8\xAD\xE2\x82\xAC\xC2\xB2"), "UTF-8", "UTF-8"),
            B("\xE4\xB8\xAD\xE2\x82\xAC?"));
  // GBK to GBK: a broken lead byte is still one "?".
  EXPECT_EQ(ConvertCharset(B("\xD6\xD0\xD6"), "GBK", "GBK"), B("\xD6\xD0?"));
}

TEST(ConvertCharset, StartSkipsLeadingBytesOfTheResult) {
  const Bytes in = B("\xE4\xB8\xAD" "ab");
  EXPECT_EQ(ConvertCharset(in, "", "", 2), B("ab"));
  EXPECT_EQ(ConvertCharset(in, "", "", 0), B("\xD6\xD0" "ab"));
  EXPECT_EQ(ConvertCharset(in, "", "", 4), B(""));
  EXPECT_EQ(ConvertCharset(in, "", "", 99), B(""));
  EXPECT_EQ(ConvertCharset(in, "", "", -1), B("\xD6\xD0" "ab"));
  EXPECT_EQ(ConvertCharset(B("\xD6\xD0"), "GBK", "UTF-8", 2), B("\xAD"));
}

// The whole code page 936 table in both directions, as the Windows converter
// gives it (taken from tests/tools/cp936_dump_windows.cpp under Wine). The
// same test runs in both builds, so it holds iconv plus our table to the
// kernel converter byte for byte.
TEST(ConvertCharset, WholeCodePageMatchesWindows) {
  std::string gbk;
  for (int b = 1; b <= 0x80; ++b) gbk += static_cast<char>(b);
  gbk += '\xFF';
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      gbk += static_cast<char>(lead);
      gbk += static_cast<char>(trail);
    }
  }
  const Bytes decoded = ConvertCharset(B(gbk), "GBK", "UTF-8");
  EXPECT_EQ(decoded.size(), 71796u);
  EXPECT_EQ(Fnv1a(decoded.view()), 0x23079BE4A982089Eull);
  EXPECT_EQ(ConvertCharset(decoded), B(gbk)) << "every code comes back";

  std::string utf8;
  for (char32_t code = 1; code <= 0xFFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    utf8 += Utf8Of(code);
  }
  const Bytes encoded = ConvertCharset(B(utf8));
  EXPECT_EQ(encoded.size(), 87427u);
  EXPECT_EQ(Fnv1a(encoded.view()), 0xF1CC8667885C1894ull);
}

TEST(AnsiToUtf8, Converts) {
  EXPECT_EQ(AnsiToUtf8(""), Text(""));
  EXPECT_EQ(AnsiToUtf8("abc ~!"), Text("abc ~!"));
  EXPECT_EQ(AnsiToUtf8("\xD6\xD0"), Text("\xE4\xB8\xAD"));
  EXPECT_EQ(AnsiToUtf8("\xCB\xD1\xCB\xF7 x"), Text("\xE6\x90\x9C\xE7\xB4\xA2 x"));
  // Three UTF-8 bytes from one GBK byte: the euro sign.
  EXPECT_EQ(AnsiToUtf8("\x80\x80\x80"), Text("\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"));
  EXPECT_EQ(AnsiToUtf8("\xAA\xA1"), Text("\xEE\x80\x80"));
  EXPECT_EQ(AnsiToUtf8("x\xD6"), Text("x?"));
}

// AnsiToUtf8 looks each pair up once converted; it must give what reading
// the whole text through UTF-16 gives, for every pair (each twice: once
// converted, once looked up) and for broken text around them.
TEST(AnsiToUtf8, AgreesWithTheWayThroughUtf16) {
  const auto throughUtf16 = [](const Text& gbk) { return WideToText(TextToWide(gbk, 936), 65001); };
  std::string every;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      every += static_cast<char>(lead);
      every += static_cast<char>(trail);
    }
  }
  const Text all(every + every);
  EXPECT_EQ(AnsiToUtf8(all), throughUtf16(all));

  // Lone and broken leads, 0x80, 0xFF, trail bytes alone, controls, ASCII.
  const std::string alphabet = "\x81\xD6\xD0\xFE\x40\x7F\x80\xFF\xAA\xA1\x01\t a\\";
  std::mt19937 random(27);
  for (int n = 0; n < 2000; ++n) {
    std::string bytes;
    const int length = static_cast<int>(random() % 12);
    for (int k = 0; k < length; ++k) bytes += alphabet[random() % alphabet.size()];
    const Text text(bytes);
    ASSERT_EQ(AnsiToUtf8(text), throughUtf16(text)) << testing::PrintToString(bytes);
  }
}

TEST(TextToWide, UnitsAndOneZeroUnit) {
  EXPECT_EQ(TextToWide("", 936), B("\0\0"sv));
  EXPECT_EQ(TextToWide("\xD6\xD0" "a", 936), B("\x2D\x4E" "a\0\0\0"sv));
  EXPECT_EQ(TextToWide("\xD6\xD0", 0), B("\x2D\x4E\0\0"sv)) << "code page 0 is 936";
  EXPECT_EQ(TextToWide("\xE4\xB8\xAD"), B("\x2D\x4E\0\0"sv)) << "default 65001";
  EXPECT_EQ(TextToWide("\xF0\x9F\x98\x80", 65001), B("\x3D\xD8\x00\xDE\0\0"sv));
  EXPECT_EQ(TextToWide("a\xFF" "b", 65001), B("a\0?\0b\0\0\0"sv));
  EXPECT_EQ(TextToWide("\x80", 936), B("\xAC\x20\0\0"sv));
  EXPECT_EQ(TextToWide("abc", 1252), B("\0\0"sv)) << "unknown code page";
}

TEST(WideToText, ConvertsUpToTheFirstZeroUnit) {
  EXPECT_EQ(WideToText(B("\x2D\x4E\0\0"sv)), Text("\xD6\xD0")) << "default code page 0";
  EXPECT_EQ(WideToText(B("\x2D\x4E\0\0"sv), 65001), Text("\xE4\xB8\xAD"));
  EXPECT_EQ(WideToText(B("\x2D\x4E"sv), 936), Text("\xD6\xD0")) << "no zero unit";
  EXPECT_EQ(WideToText(B("a\0\0\0b\0"sv), 936), Text("a"));
  EXPECT_EQ(WideToText(B("a\0b"sv), 936), Text("a")) << "odd last byte";
  EXPECT_EQ(WideToText(Bytes(), 936), Text(""));
  // Sized exactly: one unit can need three bytes.
  EXPECT_EQ(WideToText(B("\xAC\x20\xAC\x20\xAC\x20\0\0"sv), 65001),
            Text("\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"));
  EXPECT_EQ(WideToText(B("\xB2\x00\0\0"sv), 936), Text("?")) << "no best fit";
  EXPECT_EQ(WideToText(B("\x3D\xD8\x00\xDE" "a\0"sv), 936), Text("?a")) << "pair is one ?";
  EXPECT_EQ(WideToText(B("\x3D\xD8\x00\xDE"sv), 65001), Text("\xF0\x9F\x98\x80"));
  EXPECT_EQ(WideToText(B("\x3D\xD8" "a\0"sv), 65001), Text("?a")) << "lone surrogate";
  EXPECT_EQ(WideToText(B("\x00\xDE"sv), 936), Text("?"));
  EXPECT_EQ(WideToText(B("\x00\xE0"sv), 936), Text("\xAA\xA1"));
  EXPECT_EQ(WideToText(B("a\0"sv), 1252), Text("")) << "unknown code page";
}

}  // namespace
}  // namespace ktv
