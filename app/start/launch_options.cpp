// Reading the command line and the catalogue variable into one decision.
#include "app/start/launch_options.h"

#include <string>
#include <string_view>
#include <utility>

#include "app/catalogue/catalogue.h"
#include "app/catalogue/catalogue_address.h"
#include "text/ascii.h"
#include "text/charset.h"
#include "web/url.h"

#ifndef KTVFINDER_VERSION
#error "KTVFINDER_VERSION comes from the project's version in CMake"
#endif

namespace ktv {
namespace {

// One of the settings options at args[i]: 1 when taken (i then on its last
// argument), 0 when args[i] is none of them, -1 with *refusal when unusable.
int TakeSettingsOption(const std::vector<Utf8>& args, std::size_t& i, SettingsOptions& out,
                       std::string* refusal) {
  const std::string_view arg = args[i].view();
  auto value = [&](std::string_view name) -> std::optional<Utf8> {
    if (arg == name) {
      if (i + 1 == args.size()) return std::nullopt;
      return args[++i];
    }
    return Utf8(arg.substr(name.size() + 1));
  };
  auto named = [&](std::string_view name) {
    return arg == name || (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
                           arg[name.size()] == '=');
  };
  if (arg == "--save") {
    out.save = true;
  } else if (arg == "--insecure") {
    out.insecure = true;
  } else if (named("--config")) {
    out.configPath = value("--config");
    if (!out.configPath || out.configPath->empty()) {
      *refusal = "--config needs a file.";
      return -1;
    }
  } else if (named("--proxy")) {
    const std::optional<Utf8> given = value("--proxy");
    if (!given) {
      *refusal = "--proxy needs HOST:PORT.";
      return -1;
    }
    Text why;
    // What GBK cannot hold becomes "?", which no host name passes.
    out.proxy = CheckProxy(Utf8ToAnsi(*given), &why);
    if (!out.proxy) {
      *refusal = "cannot use \"" + Echo(HidePassword(given->view())) +
                 "\" from --proxy: " + why.str() + ".";
      return -1;
    }
  } else {
    return 0;
  }
  return 1;
}

Utf8 Refusal(const std::string& what) {
  return Utf8("ktvfinder: " + what + "\nTry \"ktvfinder --help\".\n");
}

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
  std::optional<Utf8> links;
  bool json = false;
  bool first = false;
  bool exact = false;
};

// Reads every argument into *given; an answer when one ends the reading
// (--help, --version, a refusal).
std::optional<LaunchOptions> ReadArguments(const std::vector<Utf8>& args, GivenArgs* given) {
  constexpr std::string_view kCatalogueOption = "--catalogue";
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i].view();
    std::string refusal;
    if (const int taken = TakeSettingsOption(args, i, given->settings, &refusal); taken != 0) {
      if (taken < 0) return Answer(LaunchAction::Refuse, Refusal(refusal), kRefusedExitCode);
      continue;
    }
    if (arg == "--help" || arg == "-h") return Answer(LaunchAction::PrintHelp, HelpText(), 0);
    if (arg == "--version") return Answer(LaunchAction::PrintVersion, VersionText(), 0);
    // --search TITLE, --search-file FILE, --links WHICH (or --name=value);
    // the next argument is the value whatever it looks like, so a title may
    // start with "-".
    bool valueOption = false;
    for (const std::string_view name : {std::string_view("--search"),
                                        std::string_view("--search-file"),
                                        std::string_view("--links")}) {
      std::optional<Utf8>& value = name == "--search"        ? given->searchTitle
                                   : name == "--search-file" ? given->searchFile
                                                             : given->links;
      if (arg == name) {
        if (i + 1 == args.size()) {
          return Answer(LaunchAction::Refuse, Refusal(std::string(name) + " needs a value."),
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
        return Answer(LaunchAction::Refuse, Refusal("--catalogue needs a URL."), kRefusedExitCode);
      }
      given->catalogue = args[++i];
    } else if (arg.substr(0, kCatalogueOption.size() + 1) == "--catalogue=") {
      given->catalogue = Utf8(arg.substr(kCatalogueOption.size() + 1));
    } else if (!arg.empty() && arg.front() == '-') {
      return Answer(LaunchAction::Refuse, Refusal("unknown option \"" + Echo(arg) + "\"."),
                    kRefusedExitCode);
    } else {
      return Answer(LaunchAction::Refuse, Refusal("unexpected argument \"" + Echo(arg) + "\"."),
                    kRefusedExitCode);
    }
  }
  return std::nullopt;
}

// A command-line search's title, link columns and format into *options; a
// refusal when they do not fit together.
std::optional<LaunchOptions> TakeSearch(const GivenArgs& given, LaunchOptions* options) {
  if (!given.searchTitle && !given.searchFile) {
    if (given.links || given.json || given.first) {
      return Answer(LaunchAction::Refuse,
                    Refusal("--links, --json and --first go with --search or --search-file."),
                    kRefusedExitCode);
    }
    return std::nullopt;
  }
  if (given.searchTitle && given.searchFile) {
    return Answer(LaunchAction::Refuse, Refusal("--search and --search-file go one at a time."),
                  kRefusedExitCode);
  }
  if (given.searchTitle && given.searchTitle->empty()) {
    return Answer(LaunchAction::Refuse, Refusal("--search needs a title that is not empty."),
                  kRefusedExitCode);
  }
  if (given.searchFile && given.searchFile->empty()) {
    return Answer(LaunchAction::Refuse, Refusal("--search-file needs a file (\"-\": standard input)."),
                  kRefusedExitCode);
  }
  options->action = LaunchAction::Search;
  if (given.searchTitle) options->searchTitle = *given.searchTitle;
  options->searchFile = given.searchFile;
  options->json = given.json;
  options->first = given.first;
  if (!given.links) return std::nullopt;
  const std::string_view which = given.links->view();
  if (which == "netdisk") {
    options->links = LinkColumns::NetDisk;
  } else if (which == "line2") {
    options->links = LinkColumns::Line2;
  } else if (which == "both") {
    options->links = LinkColumns::Both;
  } else {
    return Answer(LaunchAction::Refuse,
                  Refusal("--links takes netdisk, line2 or both, not \"" + Echo(which) + "\"."),
                  kRefusedExitCode);
  }
  return std::nullopt;
}

}  // namespace

LaunchOptions ReadLaunchOptions(const std::vector<Utf8>& args,
                                const std::optional<Utf8>& environmentValue) {
  GivenArgs given;
  if (std::optional<LaunchOptions> answer = ReadArguments(args, &given)) return *answer;

  // The option wins over the variable; the variable is then not even read.
  std::optional<Utf8> chosen = given.catalogue;
  std::string source = "--catalogue";
  if (!chosen && environmentValue && !environmentValue->empty()) {
    chosen = environmentValue;
    source = kCatalogueVariable;
  }
  LaunchOptions options;
  given.settings.catalogueGiven = given.catalogue.has_value();
  options.settings = given.settings;
  if (given.settings.save && !given.settings.catalogueGiven && !given.settings.proxy) {
    return Answer(LaunchAction::Refuse,
                  Refusal("--save needs --catalogue URL or --proxy HOST:PORT."), kRefusedExitCode);
  }
  options.exact = given.exact;
  if (std::optional<LaunchOptions> refusal = TakeSearch(given, &options)) return *refusal;
  if (!chosen) return options;  // the built-in catalogue
  Text reason;
  // What GBK cannot hold becomes "?", which no host name passes.
  if (const std::optional<Text> base = CheckCatalogueBase(Utf8ToAnsi(*chosen), &reason)) {
    options.catalogueBase = *base;
    return options;
  }
  return Answer(LaunchAction::Refuse,
                Refusal("cannot use \"" + Echo(chosen->view()) + "\" from " + source + ": " +
                        reason.str() +
                        ".\nA catalogue URL is http://host[:port] or https://host[:port]."),
                kRefusedExitCode);
}

Utf8 VersionText() { return Utf8("ktvfinder " KTVFINDER_VERSION "\n"); }

Utf8 HelpText() {
  return Utf8(std::string(
             "Usage: ktvfinder [--catalogue URL]\n"
             "                 [--proxy HOST:PORT] [--config FILE] [--save] [--insecure]\n"
             "       ktvfinder [options] --search TITLE [--links WHICH] [--json]\n"
             "       ktvfinder [options] --search-file FILE [--first] [--links WHICH] [--json]\n"
             "       (and --exact with any of them)\n"
             "Finds songs and music videos in a karaoke catalogue.\n"
             "\n"
             "  --catalogue URL  the catalogue's base URL for this run: http:// or\n"
             "                   https://, a host and an optional :port, nothing after it\n"
             "                   (built in: ") +
         BuiltInCatalogueBase().str() +
         ")\n"
         "  --proxy HOST:PORT  an HTTP proxy for every request (http://HOST:PORT too)\n"
         "  --config FILE    read (and with --save write) this settings file\n"
         "  --save           write the --catalogue and --proxy given to the settings\n"
         "                   file and exit, so later starts use them\n"
         "  --insecure       do not check https certificates in this run; only for a\n"
         "                   catalogue you trust on a network you trust\n"
         "  --search TITLE   search without a window and print one line per result:\n"
         "                   the id, a TAB and the title (UTF-8); exit status 0 with\n"
         "                   results, 1 with none, 2 for a usage error, 3 when the\n"
         "                   search failed (the reason on standard error)\n"
         "  --search-file FILE  search every title of a song list (one a line, UTF-8\n"
         "                   or GBK, \"#\" lines skipped, at most 1000 titles and 1 MB;\n"
         "                   \"-\": standard input) and print each row led by the\n"
         "                   title searched; exit status 0 when every title found\n"
         "                   rows, 1 when some found none, 3 when any failed\n"
         "  --first          with a search: only the first result of each title\n"
         "  --exact          search each title only as written; without it a title\n"
         "                   that finds nothing is searched again rewritten (see the\n"
         "                   README or manual) and standard error says 改搜“…”找到结果\n"
         "  --links WHICH    with a search: add the address of each song's netdisk or\n"
         "                   line2 route, or both, as further TAB columns (empty when\n"
         "                   there is none)\n"
         "  --json           with a search: print one JSON array of objects with \"id\",\n"
         "                   \"title\" and the asked \"netdisk\"/\"line2\" (null when none),\n"
         "                   and \"searched\" (the rewritten title that found the row)\n"
         "                   when the title as written found nothing\n"
         "  --help           show this text and exit\n"
         "  --version        show the version and exit\n"
         "\n"
         "The environment variables KTVFINDER_CATALOGUE_URL and KTVFINDER_PROXY also\n"
         "set them. The command line wins, then the environment, then the settings\n"
         "file, then the built-in value.\n"
         "\n"
         "Settings file: $XDG_CONFIG_HOME/ktvfinder/ktvfinder.conf (~/.config/...)\n"
         "on Linux, %APPDATA%\\KTV Finder\\ktvfinder.conf on Windows (or the\n"
         "ktvfinder.conf beside ktvfinder.exe, when there is one). UTF-8 lines\n"
         "\"key = value\", \"#\" starts a comment. Keys:\n"
         "  catalogue = URL        the catalogue, as --catalogue\n"
         "  proxy = HOST:PORT      the proxy, as --proxy\n"
         "  history = on|off       remember recent searches and opened songs (on);\n"
         "                         off also deletes them\n"
         "  list_first = on|off    a song list in the window keeps each title's first\n"
         "                         result only (off)\n"
         "  forgiving = on|off     search a title that found nothing again rewritten\n"
         "                         (on); off: as --exact\n"
         "A line that cannot be used is skipped and named; the rest still counts.\n"
         "Recent searches are kept in the file \"history\" beside it, opened songs\n"
         "in the file \"opened\".\n");
}

}  // namespace ktv
