// Reading the command line and the catalogue variable into one decision.
#include "app/start/launch_options.h"

#include <string>
#include <string_view>
#include <utility>

#include "app/catalogue/catalogue.h"
#include "app/catalogue/catalogue_address.h"
#include "app/words/ui_texts.h"
#include "text/ascii.h"
#include "text/charset.h"
#include "web/url.h"

#ifndef KTVFINDER_VERSION
#error "KTVFINDER_VERSION comes from the project's version in CMake"
#endif

namespace ktv {
namespace {

// "不能使用<source>给出的“<value>”：<why>。", why being a check's reason (GBK).
std::string Refused(const std::string& echoed, std::string_view source, const Text& why) {
  // The reason comes in GBK and is converted to UTF-8 before it fills the outer template; the
  // echoed value goes in as the caller passes it, and callers run it through Echo first.
  return ui::FillUtf8(ui::kFileSays, ui::FillUtf8(ui::kValueRefused, echoed, source),
                      Utf8Of(why).view()) +
         "。";
}

// One of the settings options at args[i]: 1 when taken (i then on its last
// argument), 0 when args[i] is none of them, -1 with *refusal when unusable.
int TakeSettingsOption(const std::vector<Utf8>& args, std::size_t& i, SettingsOptions& out,
                       std::string* refusal) {
  // This view is into args[i] as it was on entry, so it still shows the option itself after
  // value() moves i on to the option's value.
  const std::string_view arg = args[i].view();
  // A bare name takes the next argument whatever it looks like, or nullopt when the option comes
  // last. Otherwise it takes the text after "name=": "--config=a.conf" gives "a.conf", and
  // "--config=" gives an empty value. It is called only after named() matched, so the substr start
  // is always in range.
  auto value = [&](std::string_view name) -> std::optional<Utf8> {
    if (arg == name) {
      if (i + 1 == args.size()) return std::nullopt;
      return args[++i];
    }
    return Utf8(arg.substr(name.size() + 1));
  };
  // Matches the exact name or the name followed by "=". "--configx" matches neither, so it falls
  // through to 0 and ReadArguments refuses it as an unknown option.
  auto named = [&](std::string_view name) {
    return arg == name || (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
                           arg[name.size()] == '=');
  };
  // These two take no value. "--save=1" matches no branch here, returns 0, and is then refused as
  // an unknown option.
  if (arg == "--save") {
    out.save = true;
  } else if (arg == "--insecure") {
    out.insecure = true;
  } else if (named("--config")) {
    out.configPath = value("--config");
    // A missing value and an empty one get the same refusal.
    if (!out.configPath || out.configPath->empty()) {
      *refusal = ui::FillUtf8(ui::kOptionNeedsFile, "--config");
      return -1;
    }
  } else if (named("--proxy")) {
    const std::optional<Utf8> given = value("--proxy");
    // Only a missing value is refused here; an empty one goes on to CheckProxy and is refused
    // there, with its reason.
    if (!given) {
      *refusal = ui::FillUtf8(ui::kOptionNeedsProxy, "--proxy");
      return -1;
    }
    Text why;
    // What GBK cannot hold becomes "?", which no host name passes.
    out.proxy = CheckProxy(Utf8ToAnsi(*given), &why);
    // The refusal echoes the given value through HidePassword, not the checked form.
    if (!out.proxy) {
      *refusal = Refused(Echo(HidePassword(given->view())), "--proxy", why);
      return -1;
    }
  } else {
    // 0 leaves i untouched, so ReadArguments tries its own options on the same argument.
    return 0;
  }
  // i now points at the last argument taken, so the caller's loop increment steps past a separate
  // value.
  return 1;
}

// Both lines end in LF, which keeps LaunchOptions::message's rule that it ends with a line break.
Utf8 Refusal(const std::string& what) {
  return Utf8("ktvfinder: " + what + "\n" + std::string(ui::kTryHelp.Utf8()) + "\n");
}

// Every other field keeps its default, so an answer carries no catalogue base and default
// settings.
LaunchOptions Answer(LaunchAction action, Utf8 message, int exitCode) {
  LaunchOptions options;
  options.action = action;
  options.message = std::move(message);
  options.exitCode = exitCode;
  return options;
}

}  // namespace

namespace {

// The arguments as given, before the choices they make are checked.
struct GivenArgs {
  std::optional<Utf8> catalogue;  // --catalogue; the last one given wins
  SettingsOptions settings;
  std::optional<Utf8> searchTitle;
  std::optional<Utf8> searchFile;
  // Kept as given; TakeSearch checks it against the three names it accepts.
  std::optional<Utf8> links;
  bool json = false;
  bool first = false;
  bool exact = false;
};

// Reads every argument into *given; an answer when one ends the reading
// (--help, --version, a refusal).
std::optional<LaunchOptions> ReadArguments(const std::vector<Utf8>& args, GivenArgs* given) {
  constexpr std::string_view kCatalogueOption = "--catalogue";
  // Each option overwrites the one before it, so the last --search, --search-file, --links or
  // --catalogue wins.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i].view();
    std::string refusal;
    // Settings options are tried first, so --save, --insecure, --config and --proxy never reach
    // the unknown-option branch below.
    if (const int taken = TakeSettingsOption(args, i, given->settings, &refusal); taken != 0) {
      if (taken < 0) return Answer(LaunchAction::Refuse, Refusal(refusal), kRefusedExitCode);
      continue;
    }
    // Reading stops here: "--help --bogus" prints the help, while "--bogus --help" is refused
    // first.
    if (arg == "--help" || arg == "-h") return Answer(LaunchAction::PrintHelp, HelpText(), 0);
    if (arg == "--version") return Answer(LaunchAction::PrintVersion, VersionText(), 0);
    // --search TITLE, --search-file FILE, --links WHICH (or --name=value);
    // the next argument is the value whatever it looks like, so a title may
    // start with "-".
    bool valueOption = false;
    // Each argument is compared with all three names, and at most one can match.
    for (const std::string_view name : {std::string_view("--search"),
                                        std::string_view("--search-file"),
                                        std::string_view("--links")}) {
      std::optional<Utf8>& value = name == "--search"        ? given->searchTitle
                                   : name == "--search-file" ? given->searchFile
                                                             : given->links;
      // A separate value is taken even if it starts with "-", so "--search -x" searches for "-x".
      if (arg == name) {
        if (i + 1 == args.size()) {
          return Answer(LaunchAction::Refuse, Refusal(ui::FillUtf8(ui::kOptionNeedsValue, name)),
                        kRefusedExitCode);
        }
        value = args[++i];
        valueOption = true;
      } else if (arg.substr(0, name.size() + 1) == std::string(name) + "=") {
        value = Utf8(arg.substr(name.size() + 1));
        valueOption = true;
      }
    }
    if (valueOption) continue;
    if (arg == "--json") {
      given->json = true;
    } else if (arg == "--first") {
      given->first = true;
    } else if (arg == "--exact") {
      given->exact = true;
    } else if (arg == kCatalogueOption) {
      if (i + 1 == args.size()) {
        return Answer(LaunchAction::Refuse,
                      Refusal(ui::FillUtf8(ui::kOptionNeedsAddress, kCatalogueOption)),
                      kRefusedExitCode);
      }
      given->catalogue = args[++i];
    } else if (arg.substr(0, kCatalogueOption.size() + 1) == "--catalogue=") {
      given->catalogue = Utf8(arg.substr(kCatalogueOption.size() + 1));
    } else if (!arg.empty() && arg.front() == '-') {
      return Answer(LaunchAction::Refuse, Refusal(ui::FillUtf8(ui::kUnknownOption, Echo(arg))),
                    kRefusedExitCode);
    } else {
      // No positional arguments are accepted, so a bare word is refused.
      return Answer(LaunchAction::Refuse, Refusal(ui::FillUtf8(ui::kUnexpectedArgument, Echo(arg))),
                    kRefusedExitCode);
    }
  }
  // nullopt means every argument was read and nothing ended the reading early.
  return std::nullopt;
}

// A command-line search's title, link columns and format into *options; a
// refusal when they do not fit together.
std::optional<LaunchOptions> TakeSearch(const GivenArgs& given, LaunchOptions* options) {
  if (!given.searchTitle && !given.searchFile) {
    // The search-only options are refused without a search. --exact is not among them, because it
    // also applies to the window.
    if (given.links || given.json || given.first) {
      return Answer(LaunchAction::Refuse,
                    Refusal(std::string(ui::kSearchOptionsAlone.Utf8())),
                    kRefusedExitCode);
    }
    return std::nullopt;
  }
  // Only one of --search and --search-file may be given.
  if (given.searchTitle && given.searchFile) {
    return Answer(LaunchAction::Refuse, Refusal(std::string(ui::kOneSearchAtATime.Utf8())),
                  kRefusedExitCode);
  }
  if (given.searchTitle && given.searchTitle->empty()) {
    return Answer(LaunchAction::Refuse, Refusal(std::string(ui::kEmptyTitle.Utf8())),
                  kRefusedExitCode);
  }
  if (given.searchFile && given.searchFile->empty()) {
    return Answer(LaunchAction::Refuse, Refusal(std::string(ui::kEmptyListFile.Utf8())),
                  kRefusedExitCode);
  }
  // From here on the action is Search, even if a refusal about --links follows.
  options->action = LaunchAction::Search;
  if (given.searchTitle) options->searchTitle = *given.searchTitle;
  options->searchFile = given.searchFile;
  options->json = given.json;
  options->first = given.first;
  // Without --links, links stays at LinkColumns::None.
  if (!given.links) return std::nullopt;
  const std::string_view which = given.links->view();
  // Only these exact lowercase names are accepted, so "NetDisk" is refused.
  if (which == "netdisk") {
    options->links = LinkColumns::NetDisk;
  } else if (which == "line2") {
    options->links = LinkColumns::Line2;
  } else if (which == "both") {
    options->links = LinkColumns::Both;
  } else {
    return Answer(LaunchAction::Refuse,
                  Refusal(ui::FillUtf8(ui::kLinksWhich, Echo(which))),
                  kRefusedExitCode);
  }
  return std::nullopt;
}

}  // namespace

// Order of checks: the arguments, the catalogue source, --save, the search options, and last the
// catalogue address itself.
LaunchOptions ReadLaunchOptions(const std::vector<Utf8>& args,
                                const std::optional<Utf8>& environmentValue) {
  GivenArgs given;
  if (std::optional<LaunchOptions> answer = ReadArguments(args, &given)) return *answer;

  // The option wins over the variable; the variable is then not even read.
  std::optional<Utf8> chosen = given.catalogue;
  std::string source = "--catalogue";
  // An empty variable counts as unset, and the variable is read only when --catalogue was not
  // given.
  if (!chosen && environmentValue && !environmentValue->empty()) {
    chosen = environmentValue;
    source = kCatalogueVariable;
  }
  LaunchOptions options;
  // Only the option sets this, never the variable. That is why --save paired only with the
  // variable is refused below.
  given.settings.catalogueGiven = given.catalogue.has_value();
  options.settings = given.settings;
  // --save needs --catalogue or --proxy on the command line; otherwise there is nothing to write.
  if (given.settings.save && !given.settings.catalogueGiven && !given.settings.proxy) {
    return Answer(LaunchAction::Refuse,
                  Refusal(std::string(ui::kSaveNeeds.Utf8())), kRefusedExitCode);
  }
  options.exact = given.exact;
  // Search refusals come before the address check, so a bad option combination is reported even
  // when the address is also bad.
  if (std::optional<LaunchOptions> refusal = TakeSearch(given, &options)) return *refusal;
  if (!chosen) return options;  // the built-in catalogue
  Text reason;
  // What GBK cannot hold becomes "?", which no host name passes.
  if (const std::optional<Text> base = CheckCatalogueBase(Utf8ToAnsi(*chosen), &reason)) {
    options.catalogueBase = *base;
    return options;
  }
  // The refusal names its source, "--catalogue" or the variable, and then adds the expected form
  // of the address.
  return Answer(LaunchAction::Refuse,
                Refusal(Refused(Echo(chosen->view()), source, reason) + "\n" +
                        std::string(ui::kCatalogueForm.Utf8())),
                kRefusedExitCode);
}

// The version macro is joined to the literals at compile time; the #error above stops the build
// when it is not defined.
Utf8 VersionText() { return Utf8("ktvfinder " KTVFINDER_VERSION "\n"); }

// The exit statuses in this text (0, 1, 2, 3) must match kRefusedExitCode, kNoResultsExitCode and
// kSearchFailedExitCode. The built-in address is inserted at run time from BuiltInCatalogueBase().
Utf8 HelpText() {
  return Utf8(std::string(
             "用法：ktvfinder [--catalogue 地址]\n"
             "                [--proxy 主机:端口] [--config 文件] [--save] [--insecure]\n"
             "      ktvfinder [选项] --search 歌名 [--links 线路] [--json]\n"
             "      ktvfinder [选项] --search-file 文件 [--first] [--links 线路] [--json]\n"
             "      （以上都可加 --exact）\n"
             "在卡拉 OK（KTV）曲库里查找歌曲和 MV。\n"
             "\n"
             "  --catalogue 地址   这次运行使用的曲库地址：http:// 或 https://，一个主机\n"
             "                     和可选的 :端口，后面不能再有别的\n"
             "                     （内置：") +
         BuiltInCatalogueBase().str() +
         "）\n"
         "  --proxy 主机:端口  每个请求都经过这个 HTTP 代理（也可写 http://主机:端口）\n"
         "  --config 文件      读取（加 --save 时写入）这个设置文件\n"
         "  --save             把同时给出的 --catalogue 和 --proxy 写进设置文件后退出，\n"
         "                     以后启动都用它们\n"
         "  --insecure         这次运行不检查 https 证书；只用于你信任的网络上你信任的\n"
         "                     曲库\n"
         "  --search 歌名      不开窗口搜索，每个结果输出一行：id、TAB、歌名（UTF-8）；\n"
         "                     退出状态：有结果 0，没有结果 1，用法错误 2，搜索失败 3\n"
         "                     （原因写在标准错误上）\n"
         "  --search-file 文件 搜索歌单里的每首歌名（每行一首，UTF-8 或 GBK，“#”开头\n"
         "                     的行跳过，最多 1000 首、1 MB；“-”：标准输入），每行前面\n"
         "                     是所搜的歌名；退出状态：每首都找到 0，有的没有找到 1，\n"
         "                     有的失败 3\n"
         "  --first            搜索时每首歌名只取第一个结果\n"
         "  --exact            每首歌名只按原样搜索；不加时，没有找到的歌名会改写后\n"
         "                     再搜（见说明或手册），标准错误上写 改搜“…”找到结果\n"
         "  --links 线路       搜索时把每首歌的 netdisk（网盘下载）或 line2（下载线路2）\n"
         "                     地址，或 both（两者），作为后面的 TAB 列（没有时为空）\n"
         "  --json             搜索时输出一个 JSON 数组，每个对象有 \"id\"、\"title\" 和\n"
         "                     所要的 \"netdisk\"/\"line2\"（没有时为 null）；歌名原样没有\n"
         "                     找到时还有 \"searched\"（找到这一行的改写歌名）\n"
         "  --help             显示这段说明后退出\n"
         "  --version          显示版本后退出\n"
         "\n"
         "环境变量 KTVFINDER_CATALOGUE_URL 和 KTVFINDER_PROXY 也能设置它们。\n"
         "先看命令行，再看环境变量，再看设置文件，最后用内置的值。\n"
         "\n"
         "设置文件：Linux 上是 $XDG_CONFIG_HOME/ktvfinder/ktvfinder.conf\n"
         "（~/.config/...），Windows 上是 %APPDATA%\\KTV Finder\\ktvfinder.conf\n"
         "（ktvfinder.exe 旁边有 ktvfinder.conf 时就用那一个）。UTF-8 文本，每行\n"
         "“键 = 值”，“#”后面是注释。\n"
         "键：\n"
         "  catalogue = 地址       曲库，同 --catalogue\n"
         "  proxy = 主机:端口      代理，同 --proxy\n"
         "  history = on|off       记住最近的搜索和打开过的歌（on）；off 同时删掉它们\n"
         "  list_first = on|off    窗口里的歌单每首歌名只取第一个结果（off）\n"
         "  forgiving = on|off     没有找到的歌名改写后再搜（on）；off：同 --exact\n"
         "不能用的行会跳过并指出来，其余的照样有效。\n"
         "最近的搜索记在它旁边的文件“history”里，打开过的歌记在文件“opened”里\n"
         "（写入时用“opened.lock”加锁）。\n");
}

}  // namespace ktv
