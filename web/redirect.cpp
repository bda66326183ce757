// Following a redirect: statuses, methods and Location resolution; see
// redirect.h.
#include "web/redirect.h"

#include <string>

#include "text/ascii.h"
#include "web/line_safety.h"
#include "web/url.h"

namespace ktv {
namespace {

// The scheme of a Location ("HTTP" in "HTTP://x"), or empty when it has none.
std::string_view SchemeOf(std::string_view location) {
  for (std::size_t i = 0; i < location.size(); ++i) {
    const char c = location[i];
    if (c == ':') return i == 0 ? std::string_view() : location.substr(0, i);
    const bool ok = IsAsciiLetter(c) || (i > 0 && ((c >= '0' && c <= '9') || c == '+' ||
                                                   c == '-' || c == '.'));
    if (!ok) return {};
  }
  return {};
}

// "a/./b/../c" to "a/c", as a browser does before sending a path.
std::string RemoveDotSegments(std::string_view path) {
  std::string out;
  while (!path.empty()) {
    if (path.substr(0, 3) == "../") {
      path.remove_prefix(3);
    } else if (path.substr(0, 2) == "./") {
      path.remove_prefix(2);
    } else if (path.substr(0, 3) == "/./") {
      path.remove_prefix(2);
    } else if (path == "/.") {
      path = "/";
    } else if (path.substr(0, 4) == "/../" || path == "/..") {
      path = path.size() == 3 ? std::string_view("/") : path.substr(3);
      const auto slash = out.rfind('/');
      out.resize(slash == std::string::npos ? 0 : slash);
    } else if (path == "." || path == "..") {
      path = {};
    } else {
      const auto next = path.find('/', 1);
      const std::size_t n = next == std::string_view::npos ? path.size() : next;
      out.append(path.substr(0, n));
      path.remove_prefix(n);
    }
  }
  return out;
}

// Host, then optionally ":" and a port: the authorities a hop may go to.
bool IsPlainAuthority(std::string_view authority) {
  const auto colon = authority.find(':');
  const std::string_view host = authority.substr(0, colon);
  if (host.empty()) return false;
  for (const char c : host) {
    if (!IsHostByte(c)) return false;
  }
  return colon == std::string_view::npos || IsPortText(authority.substr(colon + 1));
}

}  // namespace

bool IsFollowedRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool RedirectTurnsIntoGet(int status, std::string_view verb) {
  return (status == 303 && verb != "HEAD") ||
         ((status == 301 || status == 302) && verb == "POST");
}

Text ResolveRedirect(const Text& from, const Text& location) {
  std::string_view loc = location.view();
  loc = TrimBlanks(loc.substr(0, loc.find('#')));
  if (loc.empty() || !IsSafeLineText(Text(loc))) return Text();

  const UrlParts base = ParseUrl(from);
  const std::string scheme = WebSchemeLength(from.view()) == 8 ? "https" : "http";
  std::string_view basePath = base.path.view();
  basePath = basePath.substr(0, basePath.find('#'));
  basePath = basePath.substr(0, basePath.find('?'));

  std::string url;
  if (loc.substr(0, 2) == "//") {
    url = scheme + ":" + std::string(loc);
  } else if (const std::string_view s = SchemeOf(loc); !s.empty()) {
    std::string lower;
    for (const char c : s) lower += FoldLower(c);
    if ((lower != "http" && lower != "https") || loc.substr(s.size(), 3) != "://") return Text();
    url = lower + std::string(loc.substr(s.size()));
  } else {
    if (!IsPlainAuthority(base.hostWithPort.view())) return Text();
    const std::string origin = scheme + "://" + base.hostWithPort.str();
    std::string_view query;
    if (const auto q = loc.find('?'); q != std::string_view::npos) {
      query = loc.substr(q);
      loc = loc.substr(0, q);
    }
    std::string path;
    if (loc.empty()) {
      path = basePath;  // "?q": the same path with another query
    } else if (loc.front() == '/') {
      path = loc;
    } else {
      const auto slash = basePath.rfind('/');
      path = std::string(basePath.substr(0, slash == std::string_view::npos ? 0 : slash + 1));
      path += loc;
    }
    path = RemoveDotSegments(path);
    if (path.empty() || path.front() != '/') path.insert(0, "/");
    url = origin + path + std::string(query);
  }

  // The authority of the absolute form, checked; a missing path becomes "/".
  const std::size_t start = url.find("://") + 3;
  const std::size_t end = url.find_first_of("/?", start);
  const std::string_view authority =
      std::string_view(url).substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (!IsPlainAuthority(authority)) return Text();
  if (!IsSafeLineText(Text(url))) return Text();
  if (end == std::string::npos) {
    url += "/";
  } else if (url[end] == '?') {
    url.insert(end, "/");
  }
  return Text(std::move(url));
}

}  // namespace ktv
