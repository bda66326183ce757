// The command line and the catalogue variable: which source wins, the search
// and settings options, refusals, and the help and version answers.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/catalogue/catalogue.h"
#include "app/start/launch_options.h"
#include "app/words/ui_texts.h"
#include "text/ascii.h"
#include "tests/support/text_print.h"
#include "tests/support/utf8_args.h"
#include "text/text.h"

namespace ktv {
namespace {

// Searches the message's UTF-8 bytes for `part`, so a test can name a fragment such as the program
// prefix without matching the whole message.
bool Contains(const Utf8& text, const std::string& part) {
  return text.str().find(part) != std::string::npos;
}

// Table of sources for the catalogue base: a --catalogue option beats the KTVFINDER_CATALOGUE_URL
// variable even when the variable is bad, the last option wins, and an empty variable counts as
// unset. Help and version win over a bad address or variable, but an unknown option before --help
// still refuses, so arguments are judged in order.
TEST(LaunchOptions, WhichSourceWins) {
  const std::optional<Utf8> unset;
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::optional<Utf8> variable;
    LaunchAction action;
    // The expected catalogueBase; it is checked for every action, so refusals, help and version
    // must all leave it empty. For Run, "" means the built-in base stays.
    const char* base;  // Run: the base chosen ("" keeps the built-in one)
  };
  const Case cases[] = {
      {"nothing given", {}, unset, LaunchAction::Run, ""},
      {"variable only", {}, Utf8("http://var.example"), LaunchAction::Run, "http://var.example"},
      {"empty variable counts as unset", {}, Utf8(""), LaunchAction::Run, ""},
      {"option only", {"--catalogue", "http://opt.example"}, unset, LaunchAction::Run,
       "http://opt.example"},
      {"option with =", {"--catalogue=https://opt.example:8443/"}, unset, LaunchAction::Run,
       "https://opt.example:8443"},
      {"option wins over variable", {"--catalogue", "http://opt.example"},
       Utf8("http://var.example"), LaunchAction::Run, "http://opt.example"},
      {"option wins over a bad variable", {"--catalogue", "http://opt.example"},
       Utf8("ftp://var.example"), LaunchAction::Run, "http://opt.example"},
      {"last option wins", {"--catalogue", "http://one", "--catalogue=http://two"}, unset,
       LaunchAction::Run, "http://two"},
      {"bad variable refused", {}, Utf8("http://var.example/path"), LaunchAction::Refuse, ""},
      {"bad option refused over good variable", {"--catalogue", "http://opt.example?q"},
       Utf8("http://var.example"), LaunchAction::Refuse, ""},
      {"empty option refused", {"--catalogue", ""}, unset, LaunchAction::Refuse, ""},
      {"empty option= refused", {"--catalogue="}, unset, LaunchAction::Refuse, ""},
      {"option without a value", {"--catalogue"}, unset, LaunchAction::Refuse, ""},
      {"unknown option", {"--catalog", "http://x"}, unset, LaunchAction::Refuse, ""},
      {"Qt's options are not taken", {"-platform", "offscreen"}, unset, LaunchAction::Refuse, ""},
      {"stray argument", {"http://x"}, unset, LaunchAction::Refuse, ""},
      {"help", {"--help"}, unset, LaunchAction::PrintHelp, ""},
      {"short help", {"-h"}, unset, LaunchAction::PrintHelp, ""},
      {"version", {"--version"}, unset, LaunchAction::PrintVersion, ""},
      {"help before a bad URL", {"--catalogue", "ftp://x", "--help"}, unset,
       LaunchAction::PrintHelp, ""},
      {"version with a bad variable", {"--version"}, Utf8("ftp://x"), LaunchAction::PrintVersion,
       ""},
      {"first of help and version", {"--version", "--help"}, unset, LaunchAction::PrintVersion,
       ""},
      {"unknown option before help", {"--bogus", "--help"}, unset, LaunchAction::Refuse, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // test::Utf8Args builds the argument list from the case's UTF-8 strings; the variable is
    // passed on its own, so no test reads the real environment.
    const LaunchOptions got = ReadLaunchOptions(test::Utf8Args(c.args), c.variable);
    EXPECT_EQ(got.action, c.action);
    EXPECT_EQ(got.catalogueBase, Text(c.base));
    // Each action has its own rule. Run carries no message. Refuse exits with 2 and a message that
    // starts with the program name and ends with a newline. Help, version and search exit with 0.
    // No case in this table expects Search.
    switch (c.action) {
      case LaunchAction::Run:
        EXPECT_TRUE(got.message.empty());
        break;
      case LaunchAction::Refuse:
        EXPECT_EQ(got.exitCode, 2);
        EXPECT_TRUE(Contains(got.message, "ktvfinder: ")) << got.message.str();
        EXPECT_EQ(got.message.view().back(), '\n');
        break;
      case LaunchAction::PrintHelp:
      case LaunchAction::PrintVersion:
      case LaunchAction::Search:
        EXPECT_EQ(got.exitCode, 0);
        break;
    }
  }
}

// Command-line search options. --search takes the next argument as the title even when it looks
// like an option, so "--search --json" searches for "--json". --links and --json are refused
// without a search, and a bad --catalogue still refuses a search.
TEST(LaunchOptions, SearchFromTheCommandLine) {
  const std::optional<Utf8> unset;
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::optional<Utf8> variable;
    LaunchAction action;
    const char* title;
    // Which link columns the search prints. The --links value maps netdisk, line2 and both to
    // their enum values, and any other word is refused.
    LinkColumns links;
    bool json;
    const char* base;
  };
  const Case cases[] = {
      {"title only", {"--search", "\xE6\x99\xB4"}, unset, LaunchAction::Search, "\xE6\x99\xB4",
       LinkColumns::None, false, ""},
      {"with =, links and JSON", {"--search=a b", "--links", "both", "--json"}, unset,
       LaunchAction::Search, "a b", LinkColumns::Both, true, ""},
      {"links first, catalogue from the variable", {"--links=line2", "--search", "x"},
       Utf8("http://var.example"), LaunchAction::Search, "x", LinkColumns::Line2, false,
       "http://var.example"},
      {"a title that looks like an option", {"--search", "--json", "--links", "netdisk"}, unset,
       LaunchAction::Search, "--json", LinkColumns::NetDisk, false, ""},
      {"--catalogue applies", {"--catalogue", "http://opt.example", "--search", "x"}, unset,
       LaunchAction::Search, "x", LinkColumns::None, false, "http://opt.example"},
      {"help wins", {"--search", "x", "--help"}, unset, LaunchAction::PrintHelp, "",
       LinkColumns::None, false, ""},
      {"empty title", {"--search", ""}, unset, LaunchAction::Refuse, "", LinkColumns::None, false, ""},
      {"empty title with =", {"--search="}, unset, LaunchAction::Refuse, "", LinkColumns::None, false,
       ""},
      {"missing title", {"--search"}, unset, LaunchAction::Refuse, "", LinkColumns::None, false, ""},
      {"unknown route", {"--search", "x", "--links", "all"}, unset, LaunchAction::Refuse, "",
       LinkColumns::None, false, ""},
      {"missing route", {"--search", "x", "--links"}, unset, LaunchAction::Refuse, "",
       LinkColumns::None, false, ""},
      {"links without a search", {"--links", "both"}, unset, LaunchAction::Refuse, "",
       LinkColumns::None, false, ""},
      {"JSON without a search", {"--json"}, unset, LaunchAction::Refuse, "", LinkColumns::None,
       false, ""},
      {"bad catalogue", {"--search", "x", "--catalogue", "ftp://x"}, unset, LaunchAction::Refuse, "",
       LinkColumns::None, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LaunchOptions got = ReadLaunchOptions(test::Utf8Args(c.args), c.variable);
    EXPECT_EQ(got.action, c.action);
    // For a refusal only the exit code and the program-name prefix are checked; the parsed fields
    // are not compared.
    if (c.action == LaunchAction::Refuse) {
      EXPECT_EQ(got.exitCode, kRefusedExitCode);
      EXPECT_TRUE(Contains(got.message, "ktvfinder: ")) << got.message.str();
      continue;
    }
    // "help wins" ends as PrintHelp, so its search fields are left unchecked.
    if (c.action != LaunchAction::Search) continue;
    EXPECT_EQ(got.searchTitle, Utf8(c.title));
    EXPECT_EQ(got.links, c.links);
    EXPECT_EQ(got.json, c.json);
    EXPECT_EQ(got.catalogueBase, Text(c.base));
  }
  // The help text has to list each search option with its placeholder word, such as "--search 歌名".
  const LaunchOptions help = ReadLaunchOptions(test::Utf8Args({"--help"}), std::nullopt);
  for (const char* option : {"--search 歌名", "--links 线路", "--json"}) {
    EXPECT_TRUE(Contains(help.message, option)) << option;
  }
}

// A refusal names where the bad address came from. A bad --catalogue is refused even with a good
// variable set, and the message gives the option, the value and the path reason from the ui table.
TEST(LaunchOptions, RefusalNamesTheSourceAndTheValue) {
  const LaunchOptions fromOption =
      ReadLaunchOptions(test::Utf8Args({"--catalogue", "http://h/x"}), Utf8("http://fine"));
  EXPECT_TRUE(Contains(fromOption.message, "不能使用 --catalogue 给出的“http://h/x”：" +
                                               std::string(ui::kAddressPath.Utf8())))
      << fromOption.message.str();
  // With no arguments the variable is the only source. Its fragment "#x" is refused, the message
  // names the variable, and it adds the expected address form.
  const LaunchOptions fromVariable = ReadLaunchOptions({}, Utf8("http://h#x"));
  EXPECT_TRUE(Contains(fromVariable.message, "KTVFINDER_CATALOGUE_URL 给出的“http://h#x”"))
      << fromVariable.message.str();
  EXPECT_TRUE(Contains(fromVariable.message, std::string(ui::kCatalogueForm.Utf8())));
}

// Each refusal says in the table's words what is wrong, names the option as
// it is written, and ends pointing to --help.
TEST(LaunchOptions, RefusalsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  // Turns a ui table entry into its UTF-8 std::string, so the expected text comes from the same
  // table the parser uses rather than a copy of it.
  const auto words = [](ui::UiText entry) { return std::string(entry.Utf8()); };
  const Case cases[] = {
      {{"--bogus"}, "未知的选项“--bogus”"},
      {{"stray"}, "多余的参数“stray”"},
      {{"--catalogue"}, "--catalogue 后面要写曲库地址"},
      {{"--search"}, "--search 后面要写一个值"},
      {{"--links"}, "--links 后面要写一个值"},
      {{"--config"}, "--config 后面要写一个文件"},
      {{"--proxy"}, "--proxy 后面要写 主机:端口"},
      {{"--search", ""}, words(ui::kEmptyTitle)},
      {{"--search-file="}, words(ui::kEmptyListFile)},
      {{"--search", "x", "--search-file", "f"}, words(ui::kOneSearchAtATime)},
      {{"--json"}, words(ui::kSearchOptionsAlone)},
      {{"--search", "x", "--links", "all"}, "--links 只能是 netdisk、line2 或 both，不能是“all”"},
      {{"--save"}, words(ui::kSaveNeeds)},
      {{"--proxy", "p.example"}, "不能使用 --proxy 给出的“p.example”：" + words(ui::kProxyNoPort)},
      {{"--catalogue", "ftp://h"},
       "不能使用 --catalogue 给出的“ftp://h”：" + words(ui::kAddressNoScheme)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const LaunchOptions got = ReadLaunchOptions(test::Utf8Args(c.args), std::nullopt);
    ASSERT_EQ(got.action, LaunchAction::Refuse);
    // The reason comes straight after "ktvfinder: ", and the message ends with the try-help line
    // and a newline; a message with any other head or tail fails.
    EXPECT_TRUE(got.message.view().starts_with("ktvfinder: " + c.says)) << got.message.str();
    EXPECT_TRUE(got.message.view().ends_with("\n" + words(ui::kTryHelp) + "\n"))
        << got.message.str();
  }
}

TEST(LaunchOptions, RefusedValueIsEchoedWithoutControlBytes) {
  const LaunchOptions got =
      ReadLaunchOptions(test::Utf8Args({"--catalogue", "http://h\x1B[2J\r\nx"}), std::nullopt);
  ASSERT_EQ(got.action, LaunchAction::Refuse);
  EXPECT_TRUE(Contains(got.message, "“http://h?[2J??x”")) << got.message.str();
  // An unknown option of 502 bytes starting with a BEL is echoed with the BEL as '?'. It is cut
  // short and ends in "...", and the whole message stays under 300 bytes.
  const LaunchOptions unknown = ReadLaunchOptions(test::Utf8Args({"--\x07" + std::string(500, 'x')}), std::nullopt);
  EXPECT_TRUE(Contains(unknown.message, "“--?xxx")) << unknown.message.str();
  EXPECT_TRUE(Contains(unknown.message, "x...”")) << unknown.message.str();
  EXPECT_LT(unknown.message.view().size(), 300u);
}

// A refusal repeats what it was given: no C1 control and no bidi override
// of it reaches the terminal either.
TEST(LaunchOptions, RefusedValueIsEchoedWithoutSteeringCharacters) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* echoed;
  };
  // Each steering character becomes a single '?' whatever its UTF-8 length. The two-byte U+009B
  // and the three-byte right-to-left override and isolate each shrink to one '?'.
  const Case cases[] = {
      {"U+009B, a one-byte CSI", {"--catalogue", "http://h\xC2\x9B" "2J"}, "“http://h?2J”"},
      {"a right-to-left override", {"--links", "both\xE2\x80\xAEtxt.exe"}, "“both?txt.exe”"},
      {"an isolate in an unknown option", {"--x\xE2\x81\xA6y"}, "“--x?y”"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.args;
    // --links is only judged after a search, so "--search x" is put in front. Without it the
    // refusal would be about search options given alone rather than about the value with the
    // override.
    if (args.front() == "--links") args.insert(args.begin(), {"--search", "x"});
    const LaunchOptions got = ReadLaunchOptions(test::Utf8Args(args), std::nullopt);
    ASSERT_EQ(got.action, LaunchAction::Refuse);
    EXPECT_TRUE(Contains(got.message, c.echoed)) << got.message.str();
  }
}

TEST(LaunchOptions, HelpAndVersionTexts) {
  const LaunchOptions version = ReadLaunchOptions(test::Utf8Args({"--version"}), std::nullopt);
  // The version answer is exact: the program name, the KTVFINDER_VERSION macro joined as a string
  // literal, and a newline.
  EXPECT_EQ(version.message, Utf8("ktvfinder " KTVFINDER_VERSION "\n"));
  const LaunchOptions help = ReadLaunchOptions(test::Utf8Args({"--help"}), std::nullopt);
  EXPECT_TRUE(Contains(help.message, "--catalogue 地址"));
  EXPECT_TRUE(Contains(help.message, "KTVFINDER_CATALOGUE_URL"));
  // Help names the built-in catalogue base as BuiltInCatalogueBase returns it, inside full-width
  // brackets.
  EXPECT_TRUE(Contains(help.message, "（内置：" + BuiltInCatalogueBase().str() + "）"));
}

TEST(SettingsOptions, CommandLine) {
  const std::optional<Utf8> unset;
  struct Case {
    const char* name;
    std::vector<std::string> args;
    LaunchAction action;
    std::optional<Text> proxy;
    bool save;
    bool insecure;
    std::optional<Utf8> config;
  };
  const Case cases[] = {
      {"none", {}, LaunchAction::Run, std::nullopt, false, false, std::nullopt},
      {"proxy", {"--proxy", "p.example:3128"}, LaunchAction::Run, Text("p.example:3128"), false,
       false, std::nullopt},
      {"proxy= with http://", {"--proxy=http://10.1.2.3:80/"}, LaunchAction::Run,
       Text("10.1.2.3:80"), false, false, std::nullopt},
      {"proxy without a port", {"--proxy", "p.example"}, LaunchAction::Refuse, std::nullopt,
       false, false, std::nullopt},
      {"https proxy", {"--proxy", "https://p.example:1"}, LaunchAction::Refuse, std::nullopt,
       false, false, std::nullopt},
      {"proxy with a user", {"--proxy", "u@p.example:1"}, LaunchAction::Refuse, std::nullopt,
       false, false, std::nullopt},
      {"proxy with a path", {"--proxy", "p.example:1/x"}, LaunchAction::Refuse, std::nullopt,
       false, false, std::nullopt},
      {"proxy port out of range", {"--proxy", "p.example:65536"}, LaunchAction::Refuse,
       std::nullopt, false, false, std::nullopt},
      {"proxy with a line break", {"--proxy", "p.example:1\r\nX: y"}, LaunchAction::Refuse,
       std::nullopt, false, false, std::nullopt},
      {"proxy without a value", {"--proxy"}, LaunchAction::Refuse, std::nullopt, false, false,
       std::nullopt},
      {"config", {"--config", "/tmp/k.conf", "--insecure"}, LaunchAction::Run, std::nullopt,
       false, true, Utf8("/tmp/k.conf")},
      {"config without a file", {"--config"}, LaunchAction::Refuse, std::nullopt, false, false,
       std::nullopt},
      {"empty config", {"--config="}, LaunchAction::Refuse, std::nullopt, false, false,
       std::nullopt},
      {"save a catalogue", {"--catalogue", "http://c.example", "--save"}, LaunchAction::Run,
       std::nullopt, true, false, std::nullopt},
      {"save a proxy", {"--save", "--proxy", "p:1"}, LaunchAction::Run, Text("p:1"), true, false,
       std::nullopt},
      {"save with nothing to save", {"--save"}, LaunchAction::Refuse, std::nullopt, false, false,
       std::nullopt},
      {"a near name is unknown", {"--proxies", "p:1"}, LaunchAction::Refuse, std::nullopt, false,
       false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LaunchOptions got = ReadLaunchOptions(test::Utf8Args(c.args), unset);
    EXPECT_EQ(got.action, c.action);
    if (c.action == LaunchAction::Refuse) {
      EXPECT_EQ(got.exitCode, kRefusedExitCode);
      // Even for "p.example:1\r\nX: y" the refusal message carries no CR, so the echoed value
      // cannot split the output line.
      EXPECT_EQ(got.message.view().find('\r'), std::string_view::npos);
      continue;
    }
    // Settings fields are compared only for accepted runs. A missing proxy or config is
    // std::nullopt, and save and insecure default to false.
    EXPECT_EQ(got.settings.proxy, c.proxy);
    EXPECT_EQ(got.settings.save, c.save);
    EXPECT_EQ(got.settings.insecure, c.insecure);
    EXPECT_EQ(got.settings.configPath, c.config);
  }
}


}  // namespace
}  // namespace ktv
