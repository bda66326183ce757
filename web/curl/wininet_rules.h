// WinINet's rules as the libcurl layer follows them: which proxy serves a
// scheme, how request headers are assembled and replaced, how a path is
// escaped, where and how a redirect is followed, how time-outs are clamped.
// Pure logic on standard strings, so tests reach each rule without a transfer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/ascii.h"
#include "web/inet.h"

namespace ktv::inet::curl {

constexpr int kMaxRedirects = 30;
constexpr int kDefaultProxyPort = 80;

// ---- time-outs ----

// A time-out option's value as the handle keeps it: 0 (none) and values
// beyond int's range become the longest time-out.
int ClampTimeout(std::uint32_t ms);
// WinINet's receive time-out is a silence of that length; libcurl counts it
// in whole seconds, rounded up.
long SilenceSeconds(int receiveMs);

// ---- proxies ----

// The proxy a WinINet proxy list ("[scheme=]host[:port]" entries separated
// by ';' or ' ') names for http or https: the entry for the scheme, else the
// first entry without one, else none (empty).
std::string ProxyFor(std::string_view list, bool secure);
// A proxy entry as libcurl takes it: "http://host:port", the port 80 when
// the entry names none; any scheme and trailing '/' in the entry dropped.
std::string ProxyUrl(std::string_view proxy);

// ---- hosts and paths ----

int DefaultPort(bool secure);
// An IPv6 address (any host with ':') in brackets; other hosts as they are.
std::string Bracketed(std::string_view host);
// The brackets off an IPv6 address again.
std::string Unbracketed(std::string_view host);
// Host and, when it is not the scheme's default, ":" and the port.
std::string HostPort(std::string_view host, int port, bool secure);
// The path as WinINet sends it in the request line: spaces escaped, every
// other byte left alone.
std::string EscapeTarget(std::string_view path);
// The path made fit for a URL: controls, spaces, bytes >= 0x7F and the
// characters a URL may not hold, percent-escaped.
std::string EscapeForUrl(std::string_view path);

// One exchange of a request: the first, or one that follows a redirect.
struct Hop {
  std::string verb;
  std::string host;
  int port = 80;
  bool secure = false;
  std::string path;
  const std::string* body = nullptr;  // nullptr: none
};

// The hop's whole URL, path escaped.
std::string HopUrl(const Hop& hop);
// What the request line names: the path, or through a proxy (plain http
// only) the whole URL with the port always written out.
std::string RequestTarget(const Hop& hop, bool viaProxy);

// ---- request headers ----

// Name and value pairs in the order they are sent.
using HeaderList = std::vector<std::pair<std::string, std::string>>;

// A header given again goes to the end; an empty value only removes it.
void SetHeader(HeaderList& list, std::string_view name, std::string_view value);
void RemoveHeader(HeaderList& list, std::string_view name);
bool HasHeader(const HeaderList& list, std::string_view name);
// The caller's header text, "Name: value" lines ended by LF or CR LF, each
// line set in turn; lines without ':' or without a name are skipped.
void AddHeaderText(HeaderList& list, std::string_view text);

// Whether a request carries a body: every verb but a GET with no bytes.
bool SendsBody(std::string_view verb, std::size_t bodySize);
// The headers of a request: Content-Length when it sends a body, the
// agent's User-Agent, then the caller's text.
HeaderList RequestHeaders(std::string_view verb, std::size_t bodySize, std::string_view agent,
                          std::string_view callerText);

// ---- certificates ----

// Whether the security flags give up every check of the chain: an unknown
// root, a wrong usage and dates out of range all ignored. libcurl cannot
// drop these one by one, so anything less keeps the whole chain checked:
// never laxer than the flags ask.
bool IgnoresChainChecks(std::uint32_t securityFlags);
// The WinINet error for a certificate the TLS library refused, from its
// verdict (an X509_V_ERR_* value; X509_V_OK or X509_V_ERR_UNSPECIFIED when
// only the host name was wrong, which libcurl checks itself).
std::uint32_t CertificateError(long verifyResult);

// ---- redirects ----

bool IsRedirect(long status);
// 301 and 302 turn a POST, 303 anything but HEAD, into a GET without body,
// Content-Length or Content-Type. `next` is the hop to the new location.
void FollowRedirect(long status, Hop& next, HeaderList& headers);

}  // namespace ktv::inet::curl
