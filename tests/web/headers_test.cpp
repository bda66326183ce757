// Header text: name normalising, value reading and the announced body length.
#include "web/headers.h"

#include <gtest/gtest.h>

#include "tests/support/text_print.h"

namespace ktv {
namespace {

struct TextCase {
  const char* input;
  const char* expected;
};

// "\x81\x61" and "\xD6\x41" are Chinese characters whose second byte is an
// ASCII letter; "\xB0\xA1" is a Chinese character, "\xA1\xA1" a full-width space.
const TextCase kNormalizeCases[] = {
    {"user-agent: X\r\ncontent-type:text/html", "User-Agent: X\r\nContent-Type:text/html"},
    {"x-requested-with: a", "X-Requested-With: a"},
    {"ACCEPT: b", "ACCEPT: b"},
    {"aCCEPT-lANGUAGE: b", "ACCEPT-LANGUAGE: b"},
    {"garbage\r\na: b", "A: b"},
    {"a: b\r\n", "A: b"},
    {"a: b\r\n\r\nc: d", "A: b\r\nC: d"},
    {"a:  b", "A:  b"},
    {"", ""},
    {"\r\n", ""},
    {"\r\n\r\n", ""},
    {"no header here", ""},
    {"ab-: v", "Ab-: v"},
    {"a--: v", "A--: v"},
    {"a--b: v", "A--B: v"},
    {"-a: v", "-A: v"},
    {"-: v", "-: v"},
    {": v", ": v"},
    {"x-1a: v", "X-1a: v"},
    // Only the name changes: the value, its letters and spaces stay.
    {"cookie: a=b; c-d: e", "Cookie: a=b; c-d: e"},
    {"a:b:c", "A:b:c"},
    {"a\tb: c", "A\tb: c"},
    // A bare LF does not end a line.
    {"a: b\nc: d", "A: b\nc: d"},
    // Double-byte characters in names and values pass through unchanged.
    {"x-\x81\x61-y: \xD6\x41\x81\x61 z", "X-\x81\x61-Y: \xD6\x41\x81\x61 z"},
    {"\xB0\xA1-a: \xB0\xA1", "\xB0\xA1-A: \xB0\xA1"},
    // A lone lead byte takes the ":" after it as its second byte, so the
    // line holds no colon and is dropped.
    {"a\xB0: v\r\nb: w", "B: w"},
    {"a: v\xB0", "A: v\xB0"},
    {"a: v\xB0\r\nb: w", "A: v\xB0\r\nb: w"},
};

TEST(HeadersTest, NormalizeHeaders) {
  for (const TextCase& c : kNormalizeCases) {
    SCOPED_TRACE(::testing::PrintToString(Text(c.input)));
    EXPECT_EQ(NormalizeHeaders(c.input), Text(c.expected));
  }
}

TEST(HeadersTest, NormalizeHeadersIsStable) {
  for (const TextCase& c : kNormalizeCases) {
    SCOPED_TRACE(::testing::PrintToString(Text(c.input)));
    const Text once = NormalizeHeaders(c.input);
    EXPECT_EQ(NormalizeHeaders(once), once);
  }
}

const TextCase kCapitalizeCases[] = {
    {"", ""},
    {"a", "A"},
    {"agent", "Agent"},
    {"Agent", "Agent"},
    {"AGENT", "AGENT"},
    {"1a", "1a"},
    {" a", " a"},
    {"\xB0\xA1x", "\xB0\xA1x"},
    {"\x81\x61", "\x81\x61"},  // the letter is a second byte
    {"\xB0", "\xB0"},
};

TEST(HeadersTest, CapitalizeFirst) {
  for (const TextCase& c : kCapitalizeCases) {
    SCOPED_TRACE(::testing::PrintToString(Text(c.input)));
    EXPECT_EQ(CapitalizeFirst(c.input), Text(c.expected));
  }
}

const TextCase kValueCases[] = {
    {"user-agent: X\r\naccept: y", "X\r\naccept: y"},
    {"no colon", ""},
    {"", ""},
    {"a:  b  ", "b"},
    {"a:", ""},
    {":", ""},
    {"a:b:c", "b:c"},
    {"a:\tb\r\n", "\tb\r\n"},
    {"a:\xA1\xA1 b \xA1\xA1", "b"},
    {"a: \xB0\xA1\xA1\xA1", "\xB0\xA1"},
    {"ua: \x81\x61\xD6\x41", "\x81\x61\xD6\x41"},
    {"a\xB0: v", ""},  // the only ":" is the second byte of a character
};

TEST(HeadersTest, HeaderValue) {
  for (const TextCase& c : kValueCases) {
    SCOPED_TRACE(::testing::PrintToString(Text(c.input)));
    EXPECT_EQ(HeaderValue(c.input), Text(c.expected));
  }
}

struct LengthCase {
  const char* rawHeaders;
  std::size_t expected;
};

const LengthCase kLengthCases[] = {
    {"HTTP/1.1 200 OK\r\nContent-Length: 1234\r\n\r\n", 1234},
    {"HTTP/1.1 200 OK\r\nDate: x\r\ncontent-length:77\r\n\r\n", 77},
    {"HTTP/1.1 200 OK\r\nContent-Length:    12abc\r\n\r\n", 12},
    {"HTTP/1.1 200 OK\r\nContent-Length: none\r\n\r\n", 0},
    {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n", kMostAnnouncedLength},
    // No Content-Length line: nothing is announced, whatever numbers the
    // status line or other headers hold.
    {"HTTP/1.1 200 OK\r\n\r\n", 0},
    {"HTTP/1.1 200 OK 4096\r\n\r\n", 0},
    {"HTTP/1.1 200 OK 99999999999\r\nServer: x\r\n\r\n", 0},
    {"HTTP/1.1 200 OK\r\nX-Content-Length: 9\r\n\r\n", 0},
    {"", 0},
};

TEST(HeadersTest, AnnouncedLength) {
  for (const LengthCase& c : kLengthCases) {
    SCOPED_TRACE(::testing::PrintToString(Text(c.rawHeaders)));
    EXPECT_EQ(AnnouncedLength(c.rawHeaders), c.expected);
  }
}

}  // namespace
}  // namespace ktv
