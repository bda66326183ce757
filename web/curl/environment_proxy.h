// The proxy the usual variables name for a request when the caller names
// none: http_proxy for http, https_proxy (or HTTPS_PROXY) for https, then
// all_proxy (ALL_PROXY), unless no_proxy (NO_PROXY) covers the host or the
// host is this machine (localhost, 127.x.x.x, ::1).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ktv::inet::curl {

// Reads one variable; nullopt when it is not set.
using VariableReader = std::function<std::optional<std::string>(const char* name)>;

// "host:port" (or "host") as the layer's proxy list takes it; empty for a
// direct connection. A value with a scheme other than http:// is not used:
// the layer speaks to HTTP proxies only.
std::string EnvironmentProxy(std::string_view host, bool secure, const VariableReader& read);
std::string EnvironmentProxy(std::string_view host, bool secure);  // the process's variables

// Why a proxy variable's value cannot be used.
enum class UnusedProxyWhy { NotHttp, Login, NotHostPort };

// A variable whose proxy is not used: its name, its value made safe to show
// (the password hidden, no control byte) and why.
struct UnusedProxy {
  std::string variable;
  std::string shown;
  UnusedProxyWhy why;
};

// When the variable that would serve a request to `host` names a proxy the
// layer cannot use (a login, socks5://, not host:port), so the request goes
// direct: that variable; else nullopt.
std::optional<UnusedProxy> UnusedEnvironmentProxy(std::string_view host, bool secure,
                                                  const VariableReader& read);
std::optional<UnusedProxy> UnusedEnvironmentProxy(std::string_view host, bool secure);

// no_proxy: entries separated by commas or spaces; "*" covers every host,
// "example.org" and ".example.org" cover it and its subdomains; a ":port"
// on an entry is ignored. Host names compare without case.
bool NoProxyCovers(std::string_view noProxy, std::string_view host);

}  // namespace ktv::inet::curl
