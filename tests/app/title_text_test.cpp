// Titles as the list shows them.
#include "app/title_text.h"

#include <gtest/gtest.h>

#include "tests/support/text_print.h"

namespace ktv {
namespace {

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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(TitleForDisplay(c.raw), Text(c.shown));
  }
}

}  // namespace
}  // namespace ktv
