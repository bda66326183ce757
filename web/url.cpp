// Cutting a URL into host, port and path; see url.h.
#include "web/url.h"

#include <algorithm>
#include <utility>

#include "text/ascii.h"
#include "text/slicing.h"
#include "text/text_ops.h"

namespace ktv {

UrlParts ParseUrl(const Text& url) {
  UrlParts parts;
  const Text lower = ToLower(url);
  Text h = lower;
  // Guarantees an end marker for a URL without a path.
  if (TextRight(h, 1) != Text("/")) h.append("/");
  if (TextLeft(h, 8) == Text("https://")) {
    h = TextBetween(h, "https://", "/");
  } else {
    if (FindText(h, "http://") == -1) h = Text("http://") + h;
    h = TextBetween(h, "http://", "/");
  }
  parts.hostWithPort = h;

  const int colon = FindText(h, ":");
  if (colon != -1) {
    parts.host = TextLeft(h, colon - 1);
    parts.port = TextToInt(TextAfter(h, ":"));
  } else {
    parts.host = h;
    parts.port = TextLeft(lower, 5) == Text("https") ? 443 : 80;
  }

  // The path is cut from the caller's text, after the host found again with
  // letter case ignored. `a` is -1 only when the host cannot be found again;
  // the search for "/" then starts at the beginning, as any start below 1 does.
  const int a = FindText(url, parts.host, 1, true);
  const int b = FindText(url, "/", a);
  parts.path = b == -1 ? Text("/") : TextRight(url, TextLength(url) - b + 1);
  return parts;
}

Text ExtractHost(const Text& url, bool keepPort) {
  UrlParts parts = ParseUrl(url);
  return keepPort ? std::move(parts.hostWithPort) : std::move(parts.host);
}

int ExtractPort(const Text& url) { return ParseUrl(url).port; }

Text ExtractPath(const Text& url) { return std::move(ParseUrl(url).path); }

std::size_t WebSchemeLength(std::string_view url) {
  for (const std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
    if (url.size() < scheme.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < scheme.size() && same; ++i) same = FoldLower(url[i]) == scheme[i];
    if (same) return scheme.size();
  }
  return 0;
}

bool IsHostByte(char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }

bool IsPortText(std::string_view text) {
  if (text.empty() || text.size() > 5) return false;
  long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= 65535;
}

std::string HidePassword(std::string_view address) {
  const std::size_t scheme = address.find("://");
  const std::size_t start = scheme == std::string_view::npos ? 0 : scheme + 3;
  const std::size_t end = std::min(address.find_first_of("/?#", start), address.size());
  const std::size_t at = address.substr(0, end).rfind('@');
  if (at == std::string_view::npos || at < start) return std::string(address);
  const std::size_t colon = address.substr(0, at).find(':', start);
  const std::size_t hidden = colon == std::string_view::npos ? start : colon + 1;
  return std::string(address.substr(0, hidden)) + "***" + std::string(address.substr(at));
}

}  // namespace ktv
