// Forgiving searches against the sample catalogue on loopback, which holds
// the plain titles: what each title costs in requests (read from the
// catalogue's log), which form found the rows, and the bytes a title is sent
// as; then the window's and the command line's word for a title found so.
#include "app/catalogue/forgiving_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/start/command_line.h"
#include "app/user_files/settings_file.h"
#include "app/window/commands.h"
#include "app/words/status_texts.h"
#include "app/words/ui_texts.h"
#include "tests/app/fake_window.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"
#include "text/charset.h"
#include "text/percent.h"
#include "web/request_cancel.h"

namespace ktv {
namespace {

class ForgivingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Start(test::TestsDir() + "/catalogue/sample_catalogue.py"));
    catalogue_ = CatalogueAt(Text(server_.baseUrl()));
  }

  // The bodies of the searches the catalogue has had, in order.
  std::vector<std::string> SearchBodies() {
    const std::string all = test::HttpGetBody(server_.port(), "/__log");
    std::vector<std::string> bodies;
    for (std::size_t from = 0, nl; (nl = all.find('\n', from)) != std::string::npos; from = nl + 1) {
      const std::string line = all.substr(from, nl - from);
      if (line.find("\"path\": \"/isearch.asp") == std::string::npos) continue;
      const std::size_t at = line.find("\"body\": \"ktv=");
      if (at == std::string::npos) continue;
      const std::size_t start = at + 13;
      bodies.push_back(line.substr(start, line.find('"', start) - start));
    }
    return bodies;
  }

  test::ServerProcess server_;
  Catalogue catalogue_;
};

// The percent-encoded UTF-8 of `utf8`, as the log shows a body.
std::string Encoded(const std::string& utf8) { return std::string(PercentEncode(Utf8(utf8)).view()); }

TEST_F(ForgivingTest, ATitleThatFoundNothingIsTriedInItsForms) {
  const struct {
    const char* title;
    bool forgiving;
    const char* searched;  // "" : the title as written, or nothing
    int rows;
    std::vector<std::string> asked;  // every search sent, in order
  } cases[] = {
      {"晴天", true, "", 1, {"晴天"}},
      {"江南 (Live)", true, "", 1, {"江南 (Live)"}},
      {"海闊天空", true, "海阔天空", 1, {"海闊天空", "海阔天空"}},
      {"海闊天空", false, "", 0, {"海闊天空"}},
      {"02、七里香", true, "七里香", 1, {"02、七里香", "七里香"}},
      {"陈奕迅《十年》", true, "十年", 1, {"陈奕迅《十年》", "十年"}},
      {"🎤朋友🎤", true, "朋友", 1, {"🎤朋友🎤", "朋友"}},
      {"ｈｏｔｅｌ　ｃａｌｉｆｏｒｎｉａ", true, "hotel california", 1,
       {"ｈｏｔｅｌ　ｃａｌｉｆｏｒｎｉａ", "hotel california"}},
      {"Beyond - 光辉岁月", true, "光辉岁月", 1, {"Beyond - 光辉岁月", "Beyond", "光辉岁月"}},
      {"1. 没有这首歌 - 谁也不知", true, "", 0,
       {"1. 没有这首歌 - 谁也不知", "没有这首歌 - 谁也不知", "没有这首歌", "谁也不知"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const std::size_t before = SearchBodies().size();
    RequestCancel cancel;
    const SearchAnswer answer = SearchForgiving(catalogue_, Utf8(c.title), c.forgiving, cancel);
    EXPECT_EQ(answer.status.outcome, RequestOutcome::Answered);
    EXPECT_EQ(answer.searched, Utf8(c.searched));
    EXPECT_EQ(answer.results.RowCount(), c.rows);
    const std::vector<std::string> bodies = SearchBodies();
    std::vector<std::string> asked(bodies.begin() + static_cast<std::ptrdiff_t>(before), bodies.end());
    std::vector<std::string> want;
    for (const std::string& title : c.asked) want.push_back(Encoded(title));
    EXPECT_EQ(asked, want);
  }
}

// Lines as people write them in a list, each against the song the catalogue
// holds under its plain title: every one finds it, and the rows shown are
// the catalogue's for the form that found them.
TEST_F(ForgivingTest, LinesWrittenEveryWayFindTheirSong) {
  const struct {
    const char* line;
    const char* song;
  } cases[] = {
      {"1. 晴天", "晴天"}, {"02、七里香", "七里香"}, {"3) 稻香", "稻香"}, {"④ 演员", "演员"},
      {"No.5 后来", "后来"}, {"[8] 童话", "童话"}, {"- 吻别", "吻别"}, {"• 朋友", "朋友"},
      {"* 青花瓷", "青花瓷"}, {"海阔天空 - Beyond", "海阔天空"}, {"Beyond - 光辉岁月", "光辉岁月"},
      {"陈奕迅《十年》", "十年"}, {"小幸运 (Live)", "小幸运"}, {"光年之外【伴奏】", "光年之外"},
      {"甜蜜蜜[DJ版]", "甜蜜蜜"}, {"起风了（完整版）", "起风了"}, {"告白气球 周杰伦", "告白气球"},
      {"海闊天空", "海阔天空"}, {"光輝歲月", "光辉岁月"}, {"吻別", "吻别"}, {"童話", "童话"},
      {"ｈｏｔｅｌ　ｃａｌｉｆｏｒｎｉａ", "Hotel California"}, {"🎤朋友🎤", "朋友"},
      {"♪ 月亮代表我的心 ★", "月亮代表我的心"}, {"平凡之路。", "平凡之路"}, {"小苹果！", "小苹果"},
      {"Let It Go~", "Let It Go"}, {"同 桌 的 你", "同桌的你"}, {"恭喜发财——刘德华", "恭喜发财"},
      {"Someone Like You by Adele", "Someone Like You"}, {"Shape of You - Ed Sheeran", "Shape of You"},
      {"七里香/周杰伦", "七里香"}, {"江南 (Live)", "江南 (Live)"},
      {"A-Lin 给我一个理由忘记", "A-Lin 给我一个理由忘记"}, {"小酒窝 & 林俊杰", "小酒窝 & 林俊杰"},
      {"北京欢迎你 2008", "北京欢迎你 2008"}, {"爱情买卖 DJ版", "爱情买卖 DJ版"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    RequestCancel cancel;
    const SearchAnswer answer = SearchForgiving(catalogue_, Utf8(c.line), true, cancel);
    const std::vector<Text>& titles = answer.results.Titles();
    EXPECT_NE(std::find(titles.begin(), titles.end(), Utf8ToAnsi(Utf8(c.song))), titles.end());
    // Each row holds what was searched, as this catalogue matches.
    const Utf8 searched = answer.searched.empty() ? Utf8(c.line) : answer.searched;
    for (const Text& title : titles) {
      std::string shown = Utf8Of(title).str(), asked = searched.str();
      for (std::string* s : {&shown, &asked}) {
        for (char& ch : *s) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
      }
      EXPECT_NE(shown.find(asked), std::string::npos) << shown;
    }
  }
}

// What is typed goes out as its UTF-8 bytes, also outside GBK; a GBK title
// sends what it always sent.
TEST_F(ForgivingTest, ATitleIsSentExactlyAsTyped) {
  const struct {
    Utf8 title;
    const char* body;
  } cases[] = {
      {Utf8("사랑"), "%EC%82%AC%EB%9E%91"},
      {Utf8("𠮷野家"), "%F0%A0%AE%B7%E9%87%8E%E5%AE%B6"},
      {Utf8("朋友😀"), "%E6%9C%8B%E5%8F%8B%F0%9F%98%80"},
      {Utf8Of(Text("\xC7\xE7\xCC\xEC")), "%E6%99%B4%E5%A4%A9"},  // 晴天 from GBK
  };
  for (const auto& c : cases) {
    const std::size_t before = SearchBodies().size();
    const CommandLineOutput out =
        RunCommandLineSearch(catalogue_, c.title, {.forgiving = false});
    const std::vector<std::string> bodies = SearchBodies();
    ASSERT_EQ(bodies.size(), before + 1) << c.body;
    EXPECT_EQ(bodies.back(), c.body);
  }
}

TEST_F(ForgivingTest, TheCommandLineSaysWhatWasSearched) {
  const std::vector<Text> titles{Utf8ToAnsi(Utf8("海闊天空")), Utf8ToAnsi(Utf8("吻别")),
                                 Utf8ToAnsi(Utf8("1. 童话"))};
  const CommandLineOutput json =
      RunCommandLineListSearch(catalogue_, titles, {.json = true});
  EXPECT_EQ(json.exitCode, 0);
  EXPECT_EQ(json.out,
            "[\n"
            "{\"query\": \"海闊天空\", \"searched\": \"海阔天空\", \"id\": \"1016\", \"title\": \"海阔天空\"},\n"
            "{\"query\": \"吻别\", \"id\": \"1018\", \"title\": \"吻别\"},\n"
            "{\"query\": \"1. 童话\", \"searched\": \"童话\", \"id\": \"1005\", \"title\": \"童话\"}\n"
            "]\n");
  EXPECT_EQ(json.err,
            "没有找到“海闊天空”，改搜“海阔天空”找到结果\n没有找到“1. 童话”，改搜“童话”找到结果\n");

  // TSV keeps its columns; --exact asks each title once.
  const std::size_t before = SearchBodies().size();
  const CommandLineOutput exact = RunCommandLineListSearch(catalogue_, titles, {.forgiving = false});
  EXPECT_EQ(SearchBodies().size(), before + 3);
  EXPECT_EQ(exact.exitCode, 1);
  EXPECT_EQ(exact.out, "吻别\t1018\t吻别\n");
}

TEST_F(ForgivingTest, TheWindowSaysWhatWasSearched) {
  Commands commands(catalogue_);
  FakeWindow window;
  window.searchText = Utf8ToAnsi(Utf8("海闊天空"));
  commands.OnSearchClicked(window);
  EXPECT_EQ(window.rows, std::vector<Text>{Utf8ToAnsi(Utf8("海阔天空"))});
  EXPECT_EQ(Utf8Of(window.LastStatus()), Utf8("没有找到“海闊天空”，改搜“海阔天空”：找到 1 个结果"));

  ASSERT_TRUE(commands.OnSearchBoxPaste(window, "海闊天空\n吻别\n没有这首歌\n"));
  commands.OnSearchClicked(window);
  EXPECT_EQ(window.rows, (std::vector<Text>{Utf8ToAnsi(Utf8("【海闊天空 → 海阔天空】 海阔天空")),
                                            Utf8ToAnsi(Utf8("【吻别】 吻别"))}));
  EXPECT_EQ(Utf8Of(window.LastStatus()),
            Utf8("歌单 3 首：2 首找到结果，1 首改写后找到，1 首没有找到"));

  // A list's line goes out as the list writes it, also what GBK cannot hold.
  std::size_t before = SearchBodies().size();
  ASSERT_TRUE(commands.OnSearchBoxPaste(window, "🎤朋友🎤\n사랑\n"));
  commands.OnSearchClicked(window);
  std::vector<std::string> bodies = SearchBodies();
  bodies.erase(bodies.begin(), bodies.begin() + static_cast<std::ptrdiff_t>(before));
  std::sort(bodies.begin(), bodies.end());  // four at a time: any order
  EXPECT_EQ(bodies, (std::vector<std::string>{Encoded("朋友"), Encoded("사랑"), Encoded("🎤朋友🎤")}));
  EXPECT_EQ(window.rows, std::vector<Text>{Utf8ToAnsi(Utf8("【?朋友? → 朋友】 朋友"))});

  // Off from the 歌单 menu, remembered in the settings file: the list is
  // searched as written, each title once.
  test::TempFolder folder;
  const std::string settings = folder.File(kSettingsFileName);
  commands.SetForgiving(true, settings);
  window.listChoice = ListMenuChoice::Forgiving;
  commands.OpenListMenu(window);
  EXPECT_TRUE(window.listMenus.back().forgiving);
  EXPECT_FALSE(commands.Forgiving());
  EXPECT_EQ(ReadSettingsFile(settings).settings.forgiving, std::optional<bool>(false));
  before = SearchBodies().size();
  ASSERT_TRUE(commands.OnSearchBoxPaste(window, "海闊天空\n吻别\n"));
  commands.OnSearchClicked(window);
  EXPECT_EQ(SearchBodies().size(), before + 2);
  EXPECT_EQ(Utf8Of(window.LastStatus()), Utf8("歌单 2 首：1 首找到结果，1 首没有找到"));
}

}  // namespace
}  // namespace ktv
