// The Traditional-to-Simplified table made at build time.
#include "text/simplified.h"

#include <gtest/gtest.h>

#include <string>

#include "text/charset.h"

namespace ktv {
namespace {

TEST(Simplified, TurnsKnownTraditionalCharacters) {
  const struct {
    char32_t traditional, simplified;
  } pairs[] = {{U'闊', U'阔'}, {U'後', U'后'}, {U'髮', U'发'}, {U'裡', U'里'},
               {U'邊', U'边'}, {U'樂', U'乐'}, {U'愛', U'爱'}, {U'龍', U'龙'},
               {U'丟', U'丢'}, {U'麼', U'么'}};
  for (const auto& p : pairs) EXPECT_EQ(Simplified(p.traditional), p.simplified);
  // Simplified characters, letters, signs and what lies outside GBK stay.
  for (const char32_t c : {U'阔', U'海', U'a', U'《', U'?', U'\U00020BB7', U'😀', U'사'}) {
    EXPECT_EQ(Simplified(c), c);
  }
}

// Every pair of the table has a GBK form on both sides: what the table
// turns can always be shown and typed again.
TEST(Simplified, KeepsOnlyPairsInsideGbk) {
  std::size_t turned = 0;
  for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const char32_t s = Simplified(c);
    if (s == c) continue;
    ++turned;
    for (const char32_t one : {c, s}) {
      std::string utf8;
      AppendUtf8(one, utf8);
      ASSERT_EQ(Utf8Of(Utf8ToAnsi(Utf8(utf8))).str(), utf8) << static_cast<unsigned>(one);
    }
  }
  EXPECT_EQ(turned, SimplifiedPairCount());
  EXPECT_GT(turned, 1500u);
}

}  // namespace
}  // namespace ktv
