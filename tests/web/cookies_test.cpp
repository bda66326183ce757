// Cookie text: merging sent and received cookies, names, duplicates.
#include "web/cookies.h"

#include <gtest/gtest.h>

#include "tests/support/text_print.h"

namespace ktv {
namespace {

struct MergeCase {
  const char* sent;
  const char* received;
  const char* merged;
};

// "\x81\x61" and "\xD6\x41" are Chinese characters whose second byte is an
// ASCII letter, "\xA1\xA1" is a full-width space.
const MergeCase kMergeCases[] = {
    {"", "", ""},
    {"a=1; b=2", "b=3", "b=3; a=1"},
    {"a=1", "a=deleted", ""},
    {"a=deleted", "", ""},
    {"a=1; a=2", "", "a=1"},
    {"", "x=1; x=1", "x=1"},
    {"", "x=1; x=2", "x=1; x=2"},
    {"SID=1", "sid=2", "sid=2; SID=1"},
    {"a=1;b=2", "a=5", "a=5"},
    {"a=1;b=2", "", "a=1;b=2"},
    {"  a=1;  ", "", "a=1"},
    {"a=DELETED", "", "a=DELETED"},
    {"a=1; b=2; c=3", "c=4; d=5", "c=4; d=5; a=1; b=2"},
    {"a=1; b=2", "b=deleted; c=3", "c=3; a=1"},
    {" a =1", "a=2", "a=2"},
    {"a", "a=2", "a=2"},
    {"a=1", " b=2; ", "b=2; a=1"},
    {"a=1; ", "a=1", "a=1"},
    {"; a=1", "", "; a=1"},
    {"a=1; ; b=2", "", "a=1; ; b=2"},
    {"a=1;; b=2", "", "a=1;; b=2"},
    {"\xA1\xA1" "a=1\xA1\xA1", "", "a=1"},
    {"\xA1\xA1" "a=1", "a=2", "a=2"},
    // Values with double-byte characters travel unchanged, even when their
    // second bytes are letters.
    {"\xD6\xD0=\x81\x61\xD6\x41", "x=\xD6\x41", "x=\xD6\x41; \xD6\xD0=\x81\x61\xD6\x41"},
    {"n=\x81\x61", "N=\xD6\x41", "N=\xD6\x41; n=\x81\x61"},
    {"n=\xD6\x41; n=\x81\x61", "", "n=\xD6\x41"},
    // A lone lead byte takes the ";" or the "=" after it as its second byte.
    {"a=\xB0; b=2", "b=3", "b=3; a=\xB0; b=2"},
    {"a\xB0=1; a=2", "", "a\xB0=1; a=2"},
    {"a=1\xB0", "", "a=1\xB0"},
    {"a=1\xB0;", "", "a=1\xB0; "},
};

TEST(CookiesTest, MergeCookies) {
  for (const MergeCase& c : kMergeCases) {
    SCOPED_TRACE(::testing::PrintToString(Text(c.sent)) + " + " +
                 ::testing::PrintToString(Text(c.received)));
    Text sent(c.sent);
    Text received(c.received);
    const Text merged = MergeCookies(sent, received);
    EXPECT_EQ(merged, Text(c.merged));
    EXPECT_EQ(sent, merged);
  }
}

TEST(CookiesTest, MergeCookiesLeavesReceivedTrimmed) {
  Text sent("a=1");
  Text received(" \xA1\xA1" "b=2; c=3;  ");
  MergeCookies(sent, received);
  EXPECT_EQ(received, Text("b=2; c=3; "));
  EXPECT_EQ(sent, Text("b=2; c=3; a=1"));
}

TEST(CookiesTest, MergeCookiesWithOneVariableOnBothSides) {
  Text both("a=1; b=2; a=3");
  const Text merged = MergeCookies(both, both);
  EXPECT_EQ(merged, both);
  EXPECT_EQ(merged, Text("a=1; b=2; a=3"));
}

// A merged text that comes back as the received side, with nothing sent,
// comes out unchanged.
TEST(CookiesTest, MergedTextReceivedAgainIsUnchanged) {
  for (const MergeCase& c : kMergeCases) {
    SCOPED_TRACE(::testing::PrintToString(Text(c.sent)) + " + " +
                 ::testing::PrintToString(Text(c.received)));
    Text sent(c.sent);
    Text received(c.received);
    const Text merged = MergeCookies(sent, received);
    Text none;
    Text again = merged;
    EXPECT_EQ(MergeCookies(none, again), merged);
  }
}

const MergeCase kCookieNames[] = {
    // item, name (third field unused)
    {"a=1", "a", nullptr},
    {" a =1", "a", nullptr},
    {"a", "a", nullptr},
    {" a ", "a", nullptr},
    {"=1", "", nullptr},
    {"", "", nullptr},
    {"a=b=c", "a", nullptr},
    {"a=", "a", nullptr},
    {"\tA=1", "\tA", nullptr},
    {"\xA1\xA1name\xA1\xA1=v", "name", nullptr},
    {"\xD6\xD0\xCE\xC4=\x81\x61", "\xD6\xD0\xCE\xC4", nullptr},
    {"\xB0=1", "\xB0=1", nullptr},  // "=" is the second byte of a character
};

TEST(CookiesTest, CookieName) {
  for (const MergeCase& c : kCookieNames) {
    SCOPED_TRACE(::testing::PrintToString(Text(c.sent)));
    EXPECT_EQ(CookieName(c.sent), Text(c.received));
  }
}

TEST(CookiesTest, HasCookieName) {
  const TextArray items = {"a=1", " b =2", "c", "D=4", "=5"};
  EXPECT_TRUE(HasCookieName(items, "a"));
  EXPECT_TRUE(HasCookieName(items, "b"));
  EXPECT_TRUE(HasCookieName(items, "c"));
  EXPECT_TRUE(HasCookieName(items, ""));
  EXPECT_FALSE(HasCookieName(items, "d"));
  EXPECT_FALSE(HasCookieName(items, "a=1"));
  EXPECT_FALSE(HasCookieName({}, ""));
  EXPECT_FALSE(HasCookieName({}, "a"));
}

TEST(CookiesTest, IndexOfText) {
  const TextArray items = {"a", "b", "", "a", "\x81\x61"};
  EXPECT_EQ(IndexOfText(items, "a"), 1);
  EXPECT_EQ(IndexOfText(items, "b"), 2);
  EXPECT_EQ(IndexOfText(items, ""), 3);
  EXPECT_EQ(IndexOfText(items, "\x81\x61"), 5);
  EXPECT_EQ(IndexOfText(items, "A"), -1);
  EXPECT_EQ(IndexOfText(items, "\x81\x41"), -1);
  EXPECT_EQ(IndexOfText({}, ""), -1);
}

struct DedupCase {
  const char* text;
  const char* separator;
  const char* expected;
};

const DedupCase kDedupCases[] = {
    {"", "; ", ""},
    {"a", "; ", "a"},
    {"a; b; a", "; ", "a; b"},
    {"x=1; x=2", "; ", "x=1; x=2"},
    {"b; a; b; a; c", "; ", "b; a; c"},
    {"; ; a", "; ", "; a"},
    {"a; ", "; ", "a"},
    {"a,b,,a,", ",", "a,b,"},
    {"A&a&A", "&", "A&a"},
    {"\x81\x61; \x81\x41; \x81\x61", "; ", "\x81\x61; \x81\x41"},
};

TEST(CookiesTest, RemoveDuplicateItems) {
  for (const DedupCase& c : kDedupCases) {
    SCOPED_TRACE(::testing::PrintToString(Text(c.text)) + " / " +
                 ::testing::PrintToString(Text(c.separator)));
    EXPECT_EQ(RemoveDuplicateItems(c.text, c.separator), Text(c.expected));
  }
}

}  // namespace
}  // namespace ktv
