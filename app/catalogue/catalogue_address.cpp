// The checks on a catalogue base URL and a proxy: a host, an optional port
// and nothing more, whether they come from the command line, the
// environment or the settings file.
#include "app/catalogue/catalogue_address.h"

#include <string>
#include <string_view>

#include "text/ascii.h"
#include "web/url.h"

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
    if (c == ' ' || IsControlByte(c)) return "it holds a space or a control character";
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
    if (c == ' ' || IsControlByte(c)) return "it holds a space or a control character";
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

}  // namespace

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

}  // namespace ktv
