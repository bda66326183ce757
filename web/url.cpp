#include "web/url.h"

#include "text/slicing.h"
#include "text/text_ops.h"

namespace ktv {

Text ExtractHost(const Text& url, bool keepPort) {
  Text h = ToLower(url);
  // Guarantees an end marker for a URL without a path.
  if (TextRight(h, 1) != Text("/")) h.append("/");
  if (TextLeft(h, 8) == Text("https://")) {
    h = TextBetween(h, "https://", "/");
  } else {
    if (FindText(h, "http://") == -1) h = Text("http://") + h;
    h = TextBetween(h, "http://", "/");
  }
  if (!keepPort) {
    const int colon = FindText(h, ":");
    if (colon != -1) h = TextLeft(h, colon - 1);
  }
  return h;
}

int ExtractPort(const Text& url) {
  const Text hp = ExtractHost(url, true);
  if (FindText(hp, ":") != -1) return TextToInt(TextAfter(hp, ":"));
  return TextLeft(ToLower(url), 5) == Text("https") ? 443 : 80;
}

Text ExtractPath(const Text& url) {
  const Text host = ExtractHost(url);
  const int a = FindText(url, host, 1, true);
  // a is -1 only when the host cannot be found again; the search for "/"
  // then starts at the beginning, as any start below 1 does.
  const int b = FindText(url, "/", a);
  if (b == -1) return Text("/");
  return TextRight(url, TextLength(url) - b + 1);
}

}  // namespace ktv
