// Checks on addresses and ids taken from catalogue pages.
#include "app/web_address.h"

#include <string_view>

#include "text/ascii.h"
#include "text/percent.h"

namespace ktv {
namespace {

bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsVisibleAscii(char c) { return c > 0x20 && c < 0x7F; }

// Bytes that end an argument or a command line somewhere between us and the
// browser, or turn an address into a path.
bool IsForbidden(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b <= 0x20 || b == 0x7F || c == '\\' || c == '"' || c == '\'';
}

// Strips "http://" or "https://" (either case) off the front of `rest`.
bool TakeScheme(std::string_view& rest) {
  for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
    if (rest.size() < scheme.size()) continue;
    bool same = true;
    for (size_t i = 0; i < scheme.size() && same; ++i) {
      same = FoldLower(rest[i]) == scheme[i];
    }
    if (same) {
      rest.remove_prefix(scheme.size());
      return true;
    }
  }
  return false;
}

}  // namespace

bool IsOpenableWebAddress(const Text& url) {
  std::string_view rest = url.view();
  if (rest.empty() || rest.size() > static_cast<size_t>(kMostWebAddressBytes)) return false;
  for (char c : rest) {
    if (IsForbidden(c)) return false;
  }
  if (!TakeScheme(rest)) return false;

  size_t i = 0;
  while (i < rest.size() && (IsAsciiAlnum(rest[i]) || rest[i] == '.' || rest[i] == '-')) ++i;
  if (i == 0) return false;  // no host
  if (i < rest.size() && rest[i] == ':') {
    const size_t digits = ++i;
    long port = 0;
    while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9' && i - digits < 5) {
      port = port * 10 + (rest[i] - '0');
      ++i;
    }
    if (i == digits || port < 1 || port > 65535) return false;
  }
  return i == rest.size() || rest[i] == '/' || rest[i] == '?' || rest[i] == '#';
}

Text IdForRequest(const Text& id) {
  Text out;
  for (char c : id.view()) {
    if (IsVisibleAscii(c)) {
      out.append(std::string_view(&c, 1));
    } else {
      out += PercentEncode(Text(std::string_view(&c, 1)));
    }
  }
  return out;
}

}  // namespace ktv
