// Titles as the list shows them.
#include "app/catalogue/title_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "tests/support/text_print.h"

namespace ktv {
namespace {

// References are decoded once, in decimal or hex with either x or X. Unknown or malformed
// references, and those longer than any valid one, stay as written. Code points with no GBK form,
// or that are not characters, each become '?'. Control characters become spaces, tags are dropped,
// and a '<' with no closing '>' stays.
TEST(TitleForDisplay, DecodesReferencesAndDropsTags) {
  const struct {
    const char* raw;
    const char* shown;
  } cases[] = {
      {"\xD0\xA1\xBE\xC6\xCE\xD1 &amp; \xC1\xD6\xBF\xA1\xBD\xDC",
       "\xD0\xA1\xBE\xC6\xCE\xD1 & \xC1\xD6\xBF\xA1\xBD\xDC"},  // 小酒窝 & 林俊杰
      {"&lt;b&gt; &quot;x&quot; &#39;y&#39; a&nbsp;b", "<b> \"x\" 'y' a b"},
      {"&#20013;&#x6587;&#X6587;", "\xD6\xD0\xCE\xC4\xCE\xC4"},  // 中文文
      {"&#8364;", "\x80"},                                        // euro, one byte in GBK
      {"&#128512;", "?"},                                         // no GBK form
      {"&#1114112;&#xD800;", "??"},                               // not a character
      {"&#0000000000065;", "&#0000000000065;"},  // longer than any reference: kept
      {"&#99999999;", "?"},
      {"a&#10;b&#0;c", "a b c"},
      {"<i>a</i> <span class=x>b</span>", "a b"},
      {"a <b", "a <b"},  // no tag end: shown as it is
      {"R&B &unknown; & &#; &#x; &#12a;", "R&B &unknown; & &#; &#x; &#12a;"},
      {"&amp;amp;", "&amp;"},  // decoded once
      {"a\tb\rc\nd", "a b c d"},
      {"\xB0\xA1<x>\xB0\xA1", "\xB0\xA1\xB0\xA1"},
      {"", ""},
      // Characters that reorder text are dropped; their neighbours are not.
      {"a&#x202E;b&#8206;c&#x200F;&#8234;&#x202B;&#x202C;&#X202d;&#x2066;&#x2067;&#x2068;&#8297;d",
       "abcd"},
      {"&#x200D;&#x2029;&#x202F;&#x2065;&#x206A;&#x2030;", "?????\xA1\xEB"},
  };
  for (const auto& c : cases) {
    // The raw bytes in the trace identify which case failed.
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(TitleForDisplay(c.raw), Text(c.shown));
  }
}

// The limit is 1000 characters, counted after decoding and tag removal, with a two-byte GBK
// character counted as one. Anything longer is cut to 1000 and cutEnd is appended.
TEST(TitleForDisplay, LongTitlesAreCutAtTheMostCharacters) {
  const std::string chinese = "\xD6\xD0";  // 中
  const std::string cutEnd = "\xA1\xAD";   // …
  // Repeats s n times to build the long inputs and expected outputs.
  const auto times = [](std::size_t n, const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
  };
  // In the split case, 999 letters plus one two-byte character plus "b" make 1001 characters, so
  // the output keeps the first 1000 and cutEnd replaces the "b". In the lead-byte case, "\x81"
  // followed by a space counts as one character, so 1 plus 999 spaces reaches the limit.
  const struct {
    const char* name;
    std::string raw;
    std::string shown;
  } cases[] = {
      {"1000 letters stay", times(1000, "a"), times(1000, "a")},
      {"1001 letters", times(1001, "a"), times(1000, "a") + cutEnd},
      {"1000 two-byte characters stay", times(1000, chinese), times(1000, chinese)},
      {"1001 two-byte characters", times(1001, chinese), times(1000, chinese) + cutEnd},
      {"a two-byte character is never split", times(999, "a") + chinese + "b",
       times(999, "a") + chinese + cutEnd},
      {"a lead byte without a trail is a character of its own", "\x81" + times(1000, " "),
       "\x81" + times(999, " ") + cutEnd},
      {"counted as shown, after decoding", times(1000, "&amp;"), times(1000, "&")},
      {"tags take no room", "<b>" + times(1000, "a") + "</b>", times(1000, "a")},
      {"5,000,000 characters", times(5'000'000, "x"), times(1000, "x") + cutEnd},
      {"5,000,000 unclosed tag starts", times(5'000'000, "<"), times(1000, "<") + cutEnd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing with .str() shows a mismatch as raw bytes.
    EXPECT_EQ(TitleForDisplay(Text(c.raw)).str(), c.shown);
  }
}

}  // namespace
}  // namespace ktv
