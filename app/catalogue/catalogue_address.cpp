// The checks on a catalogue base URL and a proxy: a host, an optional port
// and nothing more, whether they come from the command line, the
// environment or the settings file.
#include "app/catalogue/catalogue_address.h"

#include <optional>
#include <string>
#include <string_view>

#include "app/words/ui_texts.h"
#include "text/ascii.h"
#include "web/url.h"

namespace ktv {
namespace {

constexpr std::size_t kHostLimit = 253;
constexpr std::size_t kLabelLimit = 63;

// Why an address cannot be used, from the words table; empty when it can.
using Why = std::optional<ui::UiText>;


// Empty when the host is fine, else why not.
Why CheckHost(std::string_view host) {
  if (host.empty()) return ui::kHostMissing;
  if (host.size() > kHostLimit) return ui::kHostTooLong;
  for (const char c : host) {
    if (!IsHostByte(c)) {
      return ui::kHostLetters;
    }
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = host.find('.', start);
    const std::string_view label =
        host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (label.empty()) return ui::kHostEmptyPart;
    if (label.size() > kLabelLimit) return ui::kHostPartTooLong;
    if (label.front() == '-' || label.back() == '-') {
      return ui::kHostHyphen;
    }
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return {};
}

Why CheckPort(std::string_view port) {
  return IsPortText(port) ? Why() : Why(ui::kPortRange);
}

// Empty when the URL is a usable base, else why not; *base gets the base.
Why CheckBase(std::string_view url, std::string* base) {
  if (url.empty()) return ui::kAddressEmpty;
  for (const char c : url) {
    if (c == ' ' || IsControlByte(c)) return ui::kAddressSpace;
  }
  const std::size_t schemeLength = WebSchemeLength(url);
  if (schemeLength == 0) return ui::kAddressNoScheme;
  std::string_view authority = url.substr(schemeLength);
  const std::size_t end = authority.find_first_of("/?#");
  if (end != std::string_view::npos) {
    switch (authority[end]) {
      case '?':
        return ui::kAddressQuery;
      case '#':
        return ui::kAddressFragment;
      default:
        // One "/" at the very end names the same base; anything more is a path.
        if (end + 1 != authority.size()) return ui::kAddressPath;
        break;
    }
    authority = authority.substr(0, end);
  }
  if (authority.find('@') != std::string_view::npos) return ui::kAddressUser;
  if (!authority.empty() && authority.front() == '[') {
    return ui::kAddressIpv6;
  }
  const std::size_t colon = authority.find(':');
  Why why = CheckHost(authority.substr(0, colon));
  if (!why && colon != std::string_view::npos) why = CheckPort(authority.substr(colon + 1));
  if (why) return why;
  base->assign(url.substr(0, schemeLength + authority.size()));
  return {};
}

// Empty when the proxy is usable, else why not; *hostPort gets "host:port".
Why CheckProxyText(std::string_view proxy, std::string* hostPort) {
  if (proxy.empty()) return ui::kAddressEmpty;
  for (const char c : proxy) {
    if (c == ' ' || IsControlByte(c)) return ui::kAddressSpace;
  }
  if (const std::size_t scheme = proxy.find("://"); scheme != std::string_view::npos) {
    const std::size_t length = WebSchemeLength(proxy);
    if (length != std::string_view("http://").size()) return ui::kProxyHttpOnly;
    proxy.remove_prefix(length);
  }
  if (!proxy.empty() && proxy.back() == '/') proxy.remove_suffix(1);
  if (proxy.find_first_of("/?#@[") != std::string_view::npos) {
    return ui::kProxyHostPort;
  }
  const std::size_t colon = proxy.find(':');
  if (colon == std::string_view::npos) return ui::kProxyNoPort;
  Why why = CheckHost(proxy.substr(0, colon));
  if (!why) why = CheckPort(proxy.substr(colon + 1));
  if (why) return why;
  hostPort->assign(proxy);
  return {};
}

}  // namespace

std::optional<Text> CheckProxy(const Text& proxy, Text* reason) {
  std::string hostPort;
  if (const Why why = CheckProxyText(proxy.view(), &hostPort)) {
    if (reason) *reason = why->Gbk();
    return std::nullopt;
  }
  return Text(hostPort);
}

std::optional<Text> CheckCatalogueBase(const Text& url, Text* reason) {
  std::string base;
  if (const Why why = CheckBase(url.view(), &base)) {
    if (reason) *reason = why->Gbk();
    return std::nullopt;
  }
  return Text(base);
}

}  // namespace ktv
