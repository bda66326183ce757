// Cutting a URL into host, port and path; see url.h.
#include "web/url.h"

#include <utility>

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

}  // namespace ktv
