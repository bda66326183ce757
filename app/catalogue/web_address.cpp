// Checks on addresses and ids taken from catalogue pages.
#include "app/catalogue/web_address.h"

#include <string_view>

#include "text/percent.h"
#include "web/url.h"
#include "text/ascii.h"

namespace ktv {
namespace {

bool IsVisibleAscii(char c) { return c > 0x20 && c < 0x7F; }

// Bytes that end an argument or a command line somewhere between us and the
// browser, or turn an address into a path.
bool IsForbidden(char c) {
  return c == ' ' || IsControlByte(c) || c == '\\' || c == '"' || c == '\'';
}

}  // namespace

bool IsOpenableWebAddress(const Text& url) {
  std::string_view rest = url.view();
  if (rest.empty() || rest.size() > static_cast<size_t>(kMostWebAddressBytes)) return false;
  for (char c : rest) {
    if (IsForbidden(c)) return false;
  }
  const size_t scheme = WebSchemeLength(rest);
  if (scheme == 0) return false;
  rest.remove_prefix(scheme);

  // Host and port run to the first "/", "?" or "#", or to the end.
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  const size_t colon = authority.find(':');
  const std::string_view host = authority.substr(0, colon);
  if (host.empty()) return false;
  for (char c : host) {
    if (!IsHostByte(c)) return false;
  }
  return colon == std::string_view::npos || IsPortText(authority.substr(colon + 1));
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
