// The table of user-visible texts: every entry survives the trip to GBK and
// back, and Fill puts in exactly what it is given.
#include <gtest/gtest.h>

#include <string>

#include "app/words/ui_texts.h"
#include "text/charset.h"

namespace ktv {
namespace {

TEST(UiTextsTest, EveryTextConvertsToGbkAndBackUnchanged) {
  ASSERT_GT(ui::TextCount(), 0u);
  for (std::size_t i = 0; i < ui::TextCount(); ++i) {
    const ui::UiText entry = ui::TextAt(i);
    SCOPED_TRACE(std::string(entry.Utf8()));
    const Text& gbk = entry.Gbk();
    EXPECT_FALSE(gbk.empty());
    // A character with no GBK form would come back as "?".
    EXPECT_EQ(ConvertCharset(Bytes(gbk.view()), "GBK", "UTF-8").view(), entry.Utf8());
  }
}

TEST(UiTextsTest, FillPutsInWhatItIsGivenOnce) {
  struct Case {
    const char* name;
    Text first, second;
    const char* wantUtf8;
  };
  const Case cases[] = {
      {"a number", "12", "", "找到 12 个结果"},
      {"a marker in the value is not read again", "%1%2", "x", "找到 %1%2 个结果"},
      {"nothing", "", "", "找到  个结果"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Text filled = ui::Fill(ui::kFound, c.first, c.second);
    EXPECT_EQ(ConvertCharset(Bytes(filled.view()), "GBK", "UTF-8").view(),
              std::string_view(c.wantUtf8));
  }
}

}  // namespace
}  // namespace ktv
