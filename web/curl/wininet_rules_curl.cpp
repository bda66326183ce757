// WinINet's rules for the libcurl layer; see wininet_rules.h.
#include "web/curl/wininet_rules.h"

#include <algorithm>
#include <climits>

#include <openssl/x509_vfy.h>

#include "text/ascii.h"
#include "web/redirect.h"

namespace ktv::inet::curl {

// Zero means no time-out, and anything above INT_MAX cannot be held in an int, so both become the
// longest wait: 0 and 3000000000 give INT_MAX, while 5000 stays 5000.
int ClampTimeout(std::uint32_t ms) {
  return ms == 0 || ms > static_cast<std::uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(ms);
}

// The count rounds up, so a partial second still waits: 1500 ms gives 2, 1000 gives 1, 0 gives 0,
// and INT_MAX gives 2147484.
long SilenceSeconds(int receiveMs) {
  // In 64 bits: the longest time-out plus the rounding does not fit an int.
  return static_cast<long>((static_cast<long long>(receiveMs) + 999) / 1000);
}

// Example: "http=p1:8080;https=p2 p3" gives "p2" for https and "p1:8080" for http; with no scheme
// entries it gives "p3". Scheme names match in any case.
std::string ProxyFor(std::string_view list, bool secure) {
  std::string_view fallback;
  std::size_t i = 0;
  while (i < list.size()) {
    std::size_t end = list.find_first_of("; ", i);
    if (end == std::string_view::npos) end = list.size();
    const std::string_view entry = list.substr(i, end - i);
    i = end + 1;
    // Two separators in a row, such as "; ", leave an empty entry, which is skipped.
    if (entry.empty()) continue;
    const auto eq = entry.find('=');
    if (eq == std::string_view::npos) {
      // Only the first entry without a scheme is kept; a later one never replaces it.
      if (fallback.empty()) fallback = entry;
    } else if (EqualsNoCase(entry.substr(0, eq), secure ? "https" : "http")) {
      return std::string(entry.substr(eq + 1));
    }
  }
  return std::string(fallback);
}

std::string ProxyUrl(std::string_view proxy) {
  if (const auto scheme = proxy.find("://"); scheme != std::string_view::npos) {
    proxy.remove_prefix(scheme + 3);
  }
  while (!proxy.empty() && proxy.back() == '/') proxy.remove_suffix(1);
  std::string url = "http://" + std::string(proxy);
  // Any ':' left after the scheme is taken as a port separator.
  if (proxy.find(':') == std::string_view::npos) url += ":" + std::to_string(kDefaultProxyPort);
  return url;
}

int DefaultPort(bool secure) { return secure ? 443 : 80; }

std::string Bracketed(std::string_view host) {
  const std::string h(host);
  return h.find(':') != std::string::npos ? "[" + h + "]" : h;
}

std::string Unbracketed(std::string_view host) {
  // The size test needs at least one character inside the brackets, so "[]" is returned unchanged.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  return std::string(host);
}

// Example: host "::1" on port 8080 gives "[::1]:8080"; on port 443 with secure set it gives
// "[::1]".
std::string HostPort(std::string_view host, int port, bool secure) {
  const std::string h = Bracketed(host);
  return port == DefaultPort(secure) ? h : h + ":" + std::to_string(port);
}

std::string EscapeTarget(std::string_view path) {
  std::string out;
  for (char c : path) {
    if (c == ' ') out += "%20";
    else out += c;
  }
  return out;
}

// Each escaped byte becomes '%' plus its high and low nibble, so a space (0x20) gives "%20". '%',
// '#' and '?' are not in the set, so existing escapes and query text pass through.
std::string EscapeForUrl(std::string_view path) {
  std::string out;
  for (unsigned char c : path) {
    if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' ||
        c == '`' || c == '{' || c == '|' || c == '}') {
      out += '%';
      out += kHexDigits[c >> 4];
      out += kHexDigits[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string HopUrl(const Hop& hop) {
  return std::string(hop.secure ? "https://" : "http://") +
         HostPort(hop.host, hop.port, hop.secure) + EscapeForUrl(hop.path);
}

std::string RequestTarget(const Hop& hop, bool viaProxy) {
  std::string target = EscapeTarget(hop.path);
  if (viaProxy && !hop.secure) {
    // Through a proxy WinINet names the port even when it is the default one.
    target = "http://" + Bracketed(hop.host) + ":" + std::to_string(hop.port) + target;
  }
  return target;
}

// Names match without regard to case. Only the first match is erased, and the name keeps the
// spelling given here. An empty value ends the call only after a removal.
void SetHeader(HeaderList& list, std::string_view name, std::string_view value) {
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const auto& h) { return EqualsNoCase(h.first, name); });
  if (it != list.end()) {
    list.erase(it);
    if (value.empty()) return;
  }
  list.emplace_back(name, value);
}

// Unlike SetHeader, this drops every entry with the name.
void RemoveHeader(HeaderList& list, std::string_view name) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const auto& h) { return EqualsNoCase(h.first, name); }),
             list.end());
}

bool HasHeader(const HeaderList& list, std::string_view name) {
  return std::any_of(list.begin(), list.end(),
                     [&](const auto& h) { return EqualsNoCase(h.first, name); });
}

void AddHeaderText(HeaderList& list, std::string_view text) {
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = TrimBlanks(line.substr(0, colon));
    if (name.empty()) continue;
    SetHeader(list, name, TrimBlanks(line.substr(colon + 1)));
  }
}

bool SendsBody(std::string_view verb, std::size_t bodySize) {
  // The verb compares exactly, so "get" counts as sending a body. A POST with 0 bytes still gets
  // "Content-Length: 0".
  return !(verb == "GET" && bodySize == 0);
}

HeaderList RequestHeaders(std::string_view verb, std::size_t bodySize, std::string_view agent,
                          std::string_view callerText) {
  HeaderList list;
  if (SendsBody(verb, bodySize)) SetHeader(list, "Content-Length", std::to_string(bodySize));
  if (!agent.empty()) SetHeader(list, "User-Agent", agent);
  // The caller's text comes last, so its own Content-Length or User-Agent replaces the one set
  // above and moves to the end.
  AddHeaderText(list, callerText);
  return list;
}

bool IgnoresChainChecks(std::uint32_t securityFlags) {
  constexpr std::uint32_t kChain =
      kSecurityIgnoreUnknownCa | kSecurityIgnoreWrongUsage | kSecurityIgnoreCertDateInvalid;
  // All three bits must be set: 0x300 (unknown root and wrong usage, dates still checked) gives
  // false.
  return (securityFlags & kChain) == kChain;
}

std::uint32_t CertificateError(long verifyResult) {
  switch (verifyResult) {
    // A refusal with no chain fault can only come from the host-name check, so it maps to the name
    // error.
    case X509_V_OK:
    case X509_V_ERR_UNSPECIFIED:  // what libcurl's own host-name check leaves
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
      return kErrorInternetSecCertCnInvalid;
    case X509_V_ERR_CERT_NOT_YET_VALID:
    case X509_V_ERR_CERT_HAS_EXPIRED:
      return kErrorInternetSecCertDateInvalid;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_CERT_UNTRUSTED:
      return kErrorInternetInvalidCa;
    case X509_V_ERR_CERT_REVOKED:
      return kErrorInternetSecCertRevoked;
    default:
      return kErrorInternetSecCertError;
  }
}

bool IsRedirect(long status) { return IsFollowedRedirect(static_cast<int>(status)); }

void FollowRedirect(long status, Hop& next, HeaderList& headers) {
  if (RedirectTurnsIntoGet(static_cast<int>(status), next.verb)) {
    next.verb = "GET";
    // Hop does not own the body, so clearing the pointer only stops it being sent.
    next.body = nullptr;
    RemoveHeader(headers, "Content-Length");
    RemoveHeader(headers, "Content-Type");
  }
}

}  // namespace ktv::inet::curl
