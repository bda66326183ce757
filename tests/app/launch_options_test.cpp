// The command line and the catalogue variable: which URLs are taken, which are
// refused and why, which source wins, and the help and version answers.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/window/commands.h"
#include "app/catalogue/catalogue_address.h"
#include "app/start/launch_options.h"
#include "text/ascii.h"
#include "tests/support/text_print.h"
#include "text/text.h"

namespace ktv {
namespace {

bool Contains(const Text& text, const std::string& part) {
  return text.str().find(part) != std::string::npos;
}

TEST(CatalogueBase, AcceptedUrls) {
  struct Case {
    const char* url;
    const char* base;
  };
  const Case cases[] = {
      {"http://127.0.0.1:47823", "http://127.0.0.1:47823"},
      {"http://localhost", "http://localhost"},
      {"https://ktv.example.org", "https://ktv.example.org"},
      {"https://ktv.example.org:8443", "https://ktv.example.org:8443"},
      {"http://a-b.c-d.example", "http://a-b.c-d.example"},
      {"HTTP://Host.Example:80", "HTTP://Host.Example:80"},  // kept as given
      {"http://host:1", "http://host:1"},
      {"http://host:65535", "http://host:65535"},
      {"http://host:08080", "http://host:08080"},
      {"http://127.0.0.1:47823/", "http://127.0.0.1:47823"},  // one slash names the same base
      {"https://x/", "https://x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Text reason;
    const std::optional<Text> base = CheckCatalogueBase(c.url, &reason);
    ASSERT_TRUE(base.has_value()) << reason.str();
    EXPECT_EQ(*base, Text(c.base));
  }
}

TEST(CatalogueBase, RefusedUrls) {
  struct Case {
    std::string url;
    const char* why;  // part of the reason given
  };
  const Case cases[] = {
      {"", "empty"},
      {"ftp://host", "http:// or https://"},
      {"host:8080", "http:// or https://"},
      {"http:/host", "http:// or https://"},
      {"httpx://host", "http:// or https://"},
      {"http://", "no host"},
      {"http:///", "no host"},
      {"http://:8080", "no host"},
      {"http://host/path", "path"},
      {"http://host//", "path"},
      {"http://host/isearch.asp", "path"},
      {"http://host?x=1", "query"},
      {"http://host/?x=1", "path"},
      {"http://host#top", "fragment"},
      {"http://user:pw@host", "user name or password"},
      {"http://@host", "user name or password"},
      {"http://[::1]:8080", "IPv6"},
      {"http://host:", "port"},
      {"http://host:0", "port"},
      {"http://host:65536", "port"},
      {"http://host:123456", "port"},
      {"http://host:80a", "port"},
      {"http://host:-1", "port"},
      {"http://host:80:81", "port"},
      {"http://ho_st", "letters, digits, dots and hyphens"},
      {"http://h\xC3\xA9te.example", "letters, digits, dots and hyphens"},
      {"http://host.", "empty part"},
      {"http://.host", "empty part"},
      {"http://a..b", "empty part"},
      {"http://-host", "hyphen"},
      {"http://host-.example", "hyphen"},
      {"http://" + std::string(64, 'a') + ".example", "longer than 63"},
      {"http://" + std::string(250, 'a').replace(60, 1, ".").replace(120, 1, ".")
                       .replace(180, 1, ".") + ".example", "longer than 253"},
      {"http://host name", "space or a control character"},
      {" http://host", "space or a control character"},
      {"http://host\t", "space or a control character"},
      {"http://host\r\nX-Injected: 1", "space or a control character"},
      {"http://host\x7F", "space or a control character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.url));
    Text reason;
    EXPECT_FALSE(CheckCatalogueBase(Text(c.url), &reason).has_value());
    EXPECT_TRUE(Contains(reason, c.why)) << reason.str();
  }
}

TEST(CatalogueBase, BuiltInBaseIsAcceptedUnchanged) {
  Text reason;
  const std::optional<Text> base = CheckCatalogueBase(BuiltInCatalogueBase(), &reason);
  ASSERT_TRUE(base.has_value()) << reason.str();
  EXPECT_EQ(*base, BuiltInCatalogueBase());
}

TEST(LaunchOptions, WhichSourceWins) {
  const std::optional<Text> unset;
  struct Case {
    const char* name;
    std::vector<Text> args;
    std::optional<Text> variable;
    LaunchAction action;
    const char* base;  // Run: the base chosen ("" keeps the built-in one)
  };
  const Case cases[] = {
      {"nothing given", {}, unset, LaunchAction::Run, ""},
      {"variable only", {}, Text("http://var.example"), LaunchAction::Run, "http://var.example"},
      {"empty variable counts as unset", {}, Text(""), LaunchAction::Run, ""},
      {"option only", {"--catalogue", "http://opt.example"}, unset, LaunchAction::Run,
       "http://opt.example"},
      {"option with =", {"--catalogue=https://opt.example:8443/"}, unset, LaunchAction::Run,
       "https://opt.example:8443"},
      {"option wins over variable", {"--catalogue", "http://opt.example"},
       Text("http://var.example"), LaunchAction::Run, "http://opt.example"},
      {"option wins over a bad variable", {"--catalogue", "http://opt.example"},
       Text("ftp://var.example"), LaunchAction::Run, "http://opt.example"},
      {"last option wins", {"--catalogue", "http://one", "--catalogue=http://two"}, unset,
       LaunchAction::Run, "http://two"},
      {"bad variable refused", {}, Text("http://var.example/path"), LaunchAction::Refuse, ""},
      {"bad option refused over good variable", {"--catalogue", "http://opt.example?q"},
       Text("http://var.example"), LaunchAction::Refuse, ""},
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
      {"version with a bad variable", {"--version"}, Text("ftp://x"), LaunchAction::PrintVersion,
       ""},
      {"first of help and version", {"--version", "--help"}, unset, LaunchAction::PrintVersion,
       ""},
      {"unknown option before help", {"--bogus", "--help"}, unset, LaunchAction::Refuse, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LaunchOptions got = ReadLaunchOptions(c.args, c.variable);
    EXPECT_EQ(got.action, c.action);
    EXPECT_EQ(got.catalogueBase, Text(c.base));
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

TEST(LaunchOptions, SearchFromTheCommandLine) {
  const std::optional<Text> unset;
  struct Case {
    const char* name;
    std::vector<Text> args;
    std::optional<Text> variable;
    LaunchAction action;
    const char* title;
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
       Text("http://var.example"), LaunchAction::Search, "x", LinkColumns::Line2, false,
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
    const LaunchOptions got = ReadLaunchOptions(c.args, c.variable);
    EXPECT_EQ(got.action, c.action);
    if (c.action == LaunchAction::Refuse) {
      EXPECT_EQ(got.exitCode, kRefusedExitCode);
      EXPECT_TRUE(Contains(got.message, "ktvfinder: ")) << got.message.str();
      continue;
    }
    if (c.action != LaunchAction::Search) continue;
    EXPECT_EQ(got.searchTitle, Text(c.title));
    EXPECT_EQ(got.links, c.links);
    EXPECT_EQ(got.json, c.json);
    EXPECT_EQ(got.catalogueBase, Text(c.base));
  }
  const LaunchOptions help = ReadLaunchOptions({"--help"}, std::nullopt);
  for (const char* option : {"--search TITLE", "--links WHICH", "--json"}) {
    EXPECT_TRUE(Contains(help.message, option)) << option;
  }
}

TEST(LaunchOptions, RefusalNamesTheSourceAndTheValue) {
  const LaunchOptions fromOption =
      ReadLaunchOptions({"--catalogue", "http://h/x"}, Text("http://fine"));
  EXPECT_TRUE(Contains(fromOption.message, "\"http://h/x\" from --catalogue: it has a path"))
      << fromOption.message.str();
  const LaunchOptions fromVariable = ReadLaunchOptions({}, Text("http://h#x"));
  EXPECT_TRUE(Contains(fromVariable.message, "\"http://h#x\" from KTVFINDER_CATALOGUE_URL"))
      << fromVariable.message.str();
  EXPECT_TRUE(Contains(fromVariable.message, "http://host[:port]"));
}

TEST(LaunchOptions, RefusedValueIsEchoedWithoutControlBytes) {
  const LaunchOptions got =
      ReadLaunchOptions({"--catalogue", "http://h\x1B[2J\r\nx"}, std::nullopt);
  ASSERT_EQ(got.action, LaunchAction::Refuse);
  EXPECT_TRUE(Contains(got.message, "\"http://h?[2J??x\"")) << got.message.str();
  const LaunchOptions unknown = ReadLaunchOptions({Text("--\x07" + std::string(500, 'x'))}, std::nullopt);
  EXPECT_TRUE(Contains(unknown.message, "\"--?xxx")) << unknown.message.str();
  EXPECT_TRUE(Contains(unknown.message, "x...\"")) << unknown.message.str();
  EXPECT_LT(unknown.message.length(), 300);
}

// A refusal repeats what it was given: no C1 control and no bidi override
// of it reaches the terminal either.
TEST(LaunchOptions, RefusedValueIsEchoedWithoutSteeringCharacters) {
  struct Case {
    const char* name;
    std::vector<Text> args;
    const char* echoed;
  };
  const Case cases[] = {
      {"U+009B, a one-byte CSI", {"--catalogue", "http://h\xC2\x9B" "2J"}, "\"http://h?2J\""},
      {"a right-to-left override", {"--links", "both\xE2\x80\xAEtxt.exe"}, "\"both?txt.exe\""},
      {"an isolate in an unknown option", {"--x\xE2\x81\xA6y"}, "\"--x?y\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Text> args = c.args;
    if (args.front() == Text("--links")) args.insert(args.begin(), {"--search", "x"});
    const LaunchOptions got = ReadLaunchOptions(args, std::nullopt);
    ASSERT_EQ(got.action, LaunchAction::Refuse);
    EXPECT_TRUE(Contains(got.message, c.echoed)) << got.message.str();
  }
}

TEST(LaunchOptions, HelpAndVersionTexts) {
  const LaunchOptions version = ReadLaunchOptions({"--version"}, std::nullopt);
  EXPECT_EQ(version.message, Text("ktvfinder " KTVFINDER_VERSION "\n"));
  const LaunchOptions help = ReadLaunchOptions({"--help"}, std::nullopt);
  EXPECT_TRUE(Contains(help.message, "--catalogue URL"));
  EXPECT_TRUE(Contains(help.message, "KTVFINDER_CATALOGUE_URL"));
  EXPECT_TRUE(Contains(help.message, "(built in: " + BuiltInCatalogueBase().str() + ")"));
}

}  // namespace
}  // namespace ktv
