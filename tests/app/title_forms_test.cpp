// The forgiving forms of a title: the ways people write a song list's lines,
// and the lines that must stay as they are.
#include "app/catalogue/title_forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/charset.h"

namespace ktv {
namespace {

std::vector<std::string> FormsOf(const char* line) {
  std::vector<std::string> forms;
  for (const Utf8& form : ForgivingForms(Utf8(line))) forms.push_back(form.str());
  return forms;
}

TEST(ForgivingForms, TakesALineBackToThePlainTitle) {
  const struct {
    const char* line;
    std::vector<std::string> forms;
  } cases[] = {
      {"1. 晴天", {"晴天"}},
      {"02、七里香", {"七里香"}},
      {"3) 稻香", {"稻香"}},
      {"④ 夜曲", {"夜曲"}},
      {"No.5 红豆", {"红豆"}},
      {"[8] 后来", {"后来"}},
      {"- 童话", {"童话"}},
      {"• 演员", {"演员"}},
      {"* 1. 青花瓷", {"青花瓷"}},
      {"海阔天空 - Beyond", {"海阔天空", "Beyond"}},
      {"Beyond - 光辉岁月", {"Beyond", "光辉岁月"}},
      {"陈奕迅《十年》", {"十年"}},
      {"小幸运 (Live)", {"小幸运"}},
      {"小幸运（Live）", {"小幸运"}},
      {"光年之外【伴奏】", {"光年之外"}},
      {"后来[DJ版]", {"后来"}},
      {"红豆（完整版）", {"红豆"}},
      {"十年【电影《XX》插曲】", {"十年"}},
      {"突然好想你 五月天", {"突然好想你五月天", "突然好想你", "五月天"}},
      {"海闊天空", {"海阔天空"}},
      {"ｈｏｔｅｌ　ｃａｌｉｆｏｒｎｉａ", {"hotel california"}},
      {"🎤朋友🎤", {"朋友"}},
      {"♪ 月亮代表我的心 ★", {"月亮代表我的心"}},
      {"童话。", {"童话"}},
      {"朋友！", {"朋友"}},
      {"Hello~", {"Hello"}},
      {"我 的 歌 声 里", {"我的歌声里"}},
      {"匆匆那年——王菲", {"匆匆那年", "王菲"}},
      {"李白-李荣浩", {"李白", "李荣浩"}},
      {"Someone Like You by Adele", {"Someone Like You", "Adele"}},
      {"1. 海闊天空 (Live) - Beyond", {"海阔天空 (Live) - Beyond", "海阔天空", "Beyond"}},
  };
  for (const auto& c : cases) EXPECT_EQ(FormsOf(c.line), c.forms) << c.line;
}

TEST(ForgivingForms, LeavesRealTitlesAlone) {
  for (const char* line : {"A-Lin 给我一个理由忘记", "小酒窝 & 林俊杰", "北京欢迎你 2008",
                           "爱情买卖 DJ版", "17岁", "2.0", "MV", "(Live)", "【伴奏】", "晴天",
                           "Hotel California", "左边(右边)中间", "陈奕迅「十年」", "3-4 你好"}) {
    EXPECT_EQ(FormsOf(line), std::vector<std::string>{}) << line;
  }
  // A note at the end is dropped only as a form: the line as written is
  // searched first, and "江南 (Live)" finds itself when the catalogue has it.
  EXPECT_EQ(FormsOf("江南 (Live)"), std::vector<std::string>{"江南"});
}

TEST(ForgivingForms, AtMostThreeValidFormsNoLongerThanTheLine) {
  for (const char* line : {"\xFF\xFE 海闊天空 \xC0", "《a》 - 《b》 by c", "\x01\x02 1.",
                           "——", "《》", " - ", "a《b》c - d"}) {
    const std::vector<Utf8> forms = ForgivingForms(Utf8(line));
    EXPECT_LE(forms.size(), kMostForgivingForms) << line;
    for (const Utf8& form : forms) {
      EXPECT_TRUE(IsUtf8(form.view())) << line;
      EXPECT_FALSE(form.empty()) << line;
      EXPECT_LE(form.view().size(), std::string_view(line).size()) << line;
    }
  }
}

}  // namespace
}  // namespace ktv
