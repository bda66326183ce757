// The proxy from the environment for the libcurl layer; see environment_proxy.h.
#include "web/curl/environment_proxy.h"

#include <cstdlib>
#include <utility>

#include "web/curl/wininet_rules.h"
#include "text/ascii.h"
#include "web/url.h"

namespace ktv::inet::curl {
namespace {

struct Variable {
  const char* name = nullptr;
  std::string value;
};

std::optional<Variable> First(const VariableReader& read, const char* a, const char* b) {
  for (const char* name : {a, b}) {
    if (!name) continue;
    if (std::optional<std::string> value = read(name); value && !value->empty()) {
      return Variable{name, std::move(*value)};
    }
  }
  return std::nullopt;
}

// This machine is never reached through a proxy from the environment.
bool IsLoopback(std::string_view host) {
  return EqualsNoCase(host, "localhost") || host == "::1" || host == "[::1]" ||
         host.substr(0, 4) == "127.";
}

}  // namespace

bool NoProxyCovers(std::string_view noProxy, std::string_view host) {
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  std::size_t i = 0;
  while (i <= noProxy.size()) {
    std::size_t end = noProxy.find_first_of(", ", i);
    if (end == std::string_view::npos) end = noProxy.size();
    std::string_view entry = TrimBlanks(noProxy.substr(i, end - i));
    i = end + 1;
    if (entry.empty()) continue;
    if (entry == "*") return true;
    if (entry.front() != '[') {
      if (const auto colon = entry.rfind(':'); colon != std::string_view::npos &&
                                               entry.find(':') == colon) {
        entry = entry.substr(0, colon);
      }
    } else if (const auto close = entry.find(']'); close != std::string_view::npos) {
      entry = entry.substr(1, close - 1);
    }
    if (!entry.empty() && entry.front() == '.') entry.remove_prefix(1);
    if (entry.empty()) continue;
    if (EqualsNoCase(host, entry)) return true;
    if (host.size() > entry.size() && host[host.size() - entry.size() - 1] == '.' &&
        EqualsNoCase(host.substr(host.size() - entry.size()), entry)) {
      return true;
    }
  }
  return false;
}

namespace {

// The variable that names the proxy for a request to `host`, if any does.
std::optional<Variable> VariableFor(std::string_view host, bool secure,
                                    const VariableReader& read) {
  // Upper-case HTTP_PROXY is left alone, as libcurl does: a CGI program's
  // environment takes it from the request's own Proxy header.
  if (IsLoopback(host)) return std::nullopt;
  std::optional<Variable> proxy =
      secure ? First(read, "https_proxy", "HTTPS_PROXY") : First(read, "http_proxy", nullptr);
  if (!proxy) proxy = First(read, "all_proxy", "ALL_PROXY");
  if (!proxy) return std::nullopt;
  if (const std::optional<Variable> noProxy = First(read, "no_proxy", "NO_PROXY");
      noProxy && NoProxyCovers(noProxy->value, host)) {
    return std::nullopt;
  }
  return proxy;
}

// The variable's value as "host:port", or empty with *why saying why it
// cannot be used.
std::string ProxyOf(std::string_view value, UnusedProxyWhy* why) {
  value = TrimBlanks(value);
  if (const auto scheme = value.find("://"); scheme != std::string_view::npos) {
    if (!EqualsNoCase(value.substr(0, scheme), "http")) {
      *why = UnusedProxyWhy::NotHttp;
      return {};
    }
    value.remove_prefix(scheme + 3);
  }
  // user:password@ is not passed on: the layer has no proxy authentication.
  if (value.find('@') != std::string_view::npos) {
    *why = UnusedProxyWhy::Login;
    return {};
  }
  while (!value.empty() && value.back() == '/') value.remove_suffix(1);
  // Whatever else it holds would be read as a list or a path: not a proxy.
  for (const char c : value) {
    if (c == ' ' || IsControlByte(c) || c == ';' || c == '/' || c == '=') {
      *why = UnusedProxyWhy::NotHostPort;
      return {};
    }
  }
  return std::string(value);
}

}  // namespace

std::string EnvironmentProxy(std::string_view host, bool secure, const VariableReader& read) {
  const std::optional<Variable> proxy = VariableFor(host, secure, read);
  UnusedProxyWhy why{};
  return proxy ? ProxyOf(proxy->value, &why) : std::string();
}

std::optional<UnusedProxy> UnusedEnvironmentProxy(std::string_view host, bool secure,
                                                  const VariableReader& read) {
  const std::optional<Variable> proxy = VariableFor(host, secure, read);
  UnusedProxyWhy why{};
  if (!proxy || !ProxyOf(proxy->value, &why).empty()) return std::nullopt;
  return UnusedProxy{std::string(proxy->name), Echo(HidePassword(proxy->value)), why};
}

namespace {

std::optional<std::string> ProcessVariable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

std::string EnvironmentProxy(std::string_view host, bool secure) {
  return EnvironmentProxy(host, secure, ProcessVariable);
}

std::optional<UnusedProxy> UnusedEnvironmentProxy(std::string_view host, bool secure) {
  return UnusedEnvironmentProxy(host, secure, ProcessVariable);
}

}  // namespace ktv::inet::curl
