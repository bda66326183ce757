// Reading the command line and the catalogue variable into one decision, and
// the check that a catalogue base URL names a host and nothing more.
#include "app/start/launch_options.h"

#include <string>
#include <string_view>
#include <utility>

#include "app/window/commands.h"
#include "web/url.h"

#ifndef KTVFINDER_VERSION
#error "KTVFINDER_VERSION comes from the project's version in CMake"
#endif

namespace ktv {
namespace {

constexpr std::size_t kHostLimit = 253;
constexpr std::size_t kLabelLimit = 63;


// Empty when the host is fine, else why not.
std::string CheckHost(std::string_view host) {
  if (host.empty()) return "it has no host";
  if (host.size() > kHostLimit) return "the host is longer than 253 characters";
  for (const char c : host) {
    if (!IsHostByte(c)) {
      return "the host may hold only letters, digits, dots and hyphens";
    }
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = host.find('.', start);
    const std::string_view label =
        host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (label.empty()) return "the host has an empty part between dots";
    if (label.size() > kLabelLimit) return "a part of the host is longer than 63 characters";
    if (label.front() == '-' || label.back() == '-') {
      return "a part of the host starts or ends with a hyphen";
    }
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return {};
}

std::string CheckPort(std::string_view port) {
  return IsPortText(port) ? std::string() : "the port must be a number from 1 to 65535";
}

// Empty when the URL is a usable base, else why not; *base gets the base.
std::string CheckBase(std::string_view url, std::string* base) {
  if (url.empty()) return "it is empty";
  for (const char c : url) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b == 0x7F) return "it holds a space or a control character";
  }
  const std::size_t schemeLength = WebSchemeLength(url);
  if (schemeLength == 0) return "it does not start with http:// or https://";
  std::string_view authority = url.substr(schemeLength);
  const std::size_t end = authority.find_first_of("/?#");
  if (end != std::string_view::npos) {
    switch (authority[end]) {
      case '?':
        return "it has a query (?...)";
      case '#':
        return "it has a fragment (#...)";
      default:
        // One "/" at the very end names the same base; anything more is a path.
        if (end + 1 != authority.size()) return "it has a path after the host";
        break;
    }
    authority = authority.substr(0, end);
  }
  if (authority.find('@') != std::string_view::npos) return "it has a user name or password (@)";
  if (!authority.empty() && authority.front() == '[') {
    return "IPv6 addresses in brackets are not supported; use a host name or an IPv4 address";
  }
  const std::size_t colon = authority.find(':');
  std::string why = CheckHost(authority.substr(0, colon));
  if (why.empty() && colon != std::string_view::npos) why = CheckPort(authority.substr(colon + 1));
  if (!why.empty()) return why;
  base->assign(url.substr(0, schemeLength + authority.size()));
  return {};
}

// Empty when the proxy is usable, else why not; *hostPort gets "host:port".
std::string CheckProxyText(std::string_view proxy, std::string* hostPort) {
  if (proxy.empty()) return "it is empty";
  for (const char c : proxy) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b == 0x7F) return "it holds a space or a control character";
  }
  if (const std::size_t scheme = proxy.find("://"); scheme != std::string_view::npos) {
    const std::size_t length = WebSchemeLength(proxy);
    if (length != std::string_view("http://").size()) return "only an http:// proxy is supported";
    proxy.remove_prefix(length);
  }
  if (!proxy.empty() && proxy.back() == '/') proxy.remove_suffix(1);
  if (proxy.find_first_of("/?#@[") != std::string_view::npos) {
    return "a proxy is host:port and nothing more";
  }
  const std::size_t colon = proxy.find(':');
  if (colon == std::string_view::npos) return "it needs a :port";
  std::string why = CheckHost(proxy.substr(0, colon));
  if (why.empty()) why = CheckPort(proxy.substr(colon + 1));
  if (!why.empty()) return why;
  hostPort->assign(proxy);
  return {};
}

// One of the settings options at args[i]: 1 when taken (i then on its last
// argument), 0 when args[i] is none of them, -1 with *refusal when unusable.
int TakeSettingsOption(const std::vector<Text>& args, std::size_t& i, SettingsOptions& out,
                       std::string* refusal) {
  const std::string_view arg = args[i].view();
  auto value = [&](std::string_view name) -> std::optional<Text> {
    if (arg == name) {
      if (i + 1 == args.size()) return std::nullopt;
      return args[++i];
    }
    return Text(arg.substr(name.size() + 1));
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
    const std::optional<Text> given = value("--proxy");
    if (!given) {
      *refusal = "--proxy needs HOST:PORT.";
      return -1;
    }
    std::string hostPort;
    if (const std::string why = CheckProxyText(given->view(), &hostPort); !why.empty()) {
      *refusal = "cannot use \"" + Echo(given->view()) + "\" from --proxy: " + why + ".";
      return -1;
    }
    out.proxy = Text(hostPort);
  } else {
    return 0;
  }
  return 1;
}

Text Refusal(const std::string& what) {
  return Text("ktvfinder: " + what + "\nTry \"ktvfinder --help\".\n");
}

LaunchOptions Answer(LaunchAction action, Text message, int exitCode) {
  LaunchOptions options;
  options.action = action;
  options.message = std::move(message);
  options.exitCode = exitCode;
  return options;
}

}  // namespace

std::string Echo(std::string_view value, std::size_t most) {
  std::string out;
  for (const char c : value.substr(0, most)) {
    const auto b = static_cast<unsigned char>(c);
    out += (b < 0x20 || b == 0x7F) ? '?' : c;
  }
  if (value.size() > most) out += "...";
  return out;
}

std::optional<Text> CheckProxy(const Text& proxy, Text* reason) {
  std::string hostPort;
  const std::string why = CheckProxyText(proxy.view(), &hostPort);
  if (!why.empty()) {
    if (reason) *reason = Text(why);
    return std::nullopt;
  }
  return Text(hostPort);
}

std::optional<Text> CheckCatalogueBase(const Text& url, Text* reason) {
  std::string base;
  const std::string why = CheckBase(url.view(), &base);
  if (!why.empty()) {
    if (reason) *reason = Text(why);
    return std::nullopt;
  }
  return Text(base);
}

LaunchOptions ReadLaunchOptions(const std::vector<Text>& args,
                                const std::optional<Text>& environmentValue) {
  constexpr std::string_view kCatalogueOption = "--catalogue";
  std::optional<Text> fromOption;
  SettingsOptions settings;
  std::optional<Text> searchTitle;
  std::optional<Text> links;
  bool json = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i].view();
    std::string refusal;
    if (const int taken = TakeSettingsOption(args, i, settings, &refusal); taken != 0) {
      if (taken < 0) return Answer(LaunchAction::Refuse, Refusal(refusal), kRefusedExitCode);
      continue;
    }
    if (arg == "--help" || arg == "-h") return Answer(LaunchAction::PrintHelp, HelpText(), 0);
    if (arg == "--version") return Answer(LaunchAction::PrintVersion, VersionText(), 0);
    // --search TITLE, --links WHICH (or --name=value); the next argument is
    // the value whatever it looks like, so a title may start with "-".
    bool valueOption = false;
    for (const std::string_view name : {std::string_view("--search"), std::string_view("--links")}) {
      std::optional<Text>& value = name == "--search" ? searchTitle : links;
      if (arg == name) {
        if (i + 1 == args.size()) {
          return Answer(LaunchAction::Refuse, Refusal(std::string(name) + " needs a value."),
                        kRefusedExitCode);
        }
        value = args[++i];
        valueOption = true;
      } else if (arg.substr(0, name.size() + 1) == std::string(name) + "=") {
        value = Text(arg.substr(name.size() + 1));
        valueOption = true;
      }
    }
    if (valueOption) continue;
    if (arg == "--json") {
      json = true;
    } else if (arg == kCatalogueOption) {
      if (i + 1 == args.size()) {
        return Answer(LaunchAction::Refuse, Refusal("--catalogue needs a URL."), kRefusedExitCode);
      }
      fromOption = args[++i];  // the last one given wins
    } else if (arg.substr(0, kCatalogueOption.size() + 1) == "--catalogue=") {
      fromOption = Text(arg.substr(kCatalogueOption.size() + 1));
    } else if (!arg.empty() && arg.front() == '-') {
      return Answer(LaunchAction::Refuse, Refusal("unknown option \"" + Echo(arg) + "\"."),
                    kRefusedExitCode);
    } else {
      return Answer(LaunchAction::Refuse, Refusal("unexpected argument \"" + Echo(arg) + "\"."),
                    kRefusedExitCode);
    }
  }

  // The option wins over the variable; the variable is then not even read.
  std::optional<Text> chosen = fromOption;
  std::string source = "--catalogue";
  if (!chosen && environmentValue && !environmentValue->empty()) {
    chosen = environmentValue;
    source = kCatalogueVariable;
  }
  LaunchOptions options;
  settings.catalogueGiven = fromOption.has_value();
  options.settings = settings;
  if (settings.save && !settings.catalogueGiven && !settings.proxy) {
    return Answer(LaunchAction::Refuse,
                  Refusal("--save needs --catalogue URL or --proxy HOST:PORT."), kRefusedExitCode);
  }
  if (searchTitle) {
    if (searchTitle->empty()) {
      return Answer(LaunchAction::Refuse, Refusal("--search needs a title that is not empty."),
                    kRefusedExitCode);
    }
    options.action = LaunchAction::Search;
    options.searchTitle = *searchTitle;
    options.json = json;
    if (links) {
      const std::string_view which = links->view();
      if (which == "netdisk") {
        options.links = LinkColumns::NetDisk;
      } else if (which == "line2") {
        options.links = LinkColumns::Line2;
      } else if (which == "both") {
        options.links = LinkColumns::Both;
      } else {
        return Answer(LaunchAction::Refuse,
                      Refusal("--links takes netdisk, line2 or both, not \"" + Echo(which) +
                              "\"."),
                      kRefusedExitCode);
      }
    }
  } else if (links || json) {
    return Answer(LaunchAction::Refuse, Refusal("--links and --json go with --search."),
                  kRefusedExitCode);
  }
  if (!chosen) return options;  // the built-in catalogue
  Text reason;
  if (const std::optional<Text> base = CheckCatalogueBase(*chosen, &reason)) {
    options.catalogueBase = *base;
    return options;
  }
  return Answer(LaunchAction::Refuse,
                Refusal("cannot use \"" + Echo(chosen->view()) + "\" from " + source + ": " +
                        reason.str() +
                        ".\nA catalogue URL is http://host[:port] or https://host[:port]."),
                kRefusedExitCode);
}

Text VersionText() { return Text("ktvfinder " KTVFINDER_VERSION "\n"); }

Text HelpText() {
  return Text(
             "Usage: ktvfinder [--catalogue URL]\n"
             "                 [--proxy HOST:PORT] [--config FILE] [--save] [--insecure]\n"
             "       ktvfinder [options] --search TITLE [--links WHICH] [--json]\n"
             "Finds songs and music videos in a karaoke catalogue.\n"
             "\n"
             "  --catalogue URL  the catalogue's base URL for this run: http:// or\n"
             "                   https://, a host and an optional :port, nothing after it\n"
             "                   (built in: ") +
         BuiltInCatalogueBase() +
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
         "  --links WHICH    with --search: add the address of each song's netdisk or\n"
         "                   line2 route, or both, as further TAB columns (empty when\n"
         "                   there is none)\n"
         "  --json           with --search: print one JSON array of objects with \"id\",\n"
         "                   \"title\" and the asked \"netdisk\"/\"line2\" (null when none)\n"
         "  --help           show this text and exit\n"
         "  --version        show the version and exit\n"
         "\n"
         "The environment variables KTVFINDER_CATALOGUE_URL and KTVFINDER_PROXY also\n"
         "set them. The command line wins, then the environment, then the settings\n"
         "file, then the built-in value.\n"
         "\n"
         "Settings file: $XDG_CONFIG_HOME/ktvfinder/ktvfinder.conf (~/.config/...)\n"
         "on Linux, %APPDATA%\\KTV Finder\\ktvfinder.conf on Windows. UTF-8 lines\n"
         "\"key = value\", \"#\" starts a comment. Keys:\n"
         "  catalogue = URL        the catalogue, as --catalogue\n"
         "  proxy = HOST:PORT      the proxy, as --proxy\n"
         "  history = on|off       remember recent searches (on); off also deletes\n"
         "                         them\n"
         "A line that cannot be used is skipped and named; the rest still counts.\n"
         "Recent searches are kept in the file \"history\" beside it.\n";
}

}  // namespace ktv
