// Redirects as WebRequest follows them: which answers are followed, how many
// hops a request may take, where a Location leads and what the next hop sends.
#pragma once

#include <string_view>

#include "text/text.h"

namespace ktv {

// Hops after the first request. The catalogue needs one or two (http to
// https, a moved host); ten leaves room for a login or a mirror hop while a
// loop ends after eleven requests instead of running until the user gives up.
inline constexpr int kMaxRedirectHops = 10;

// 301, 302, 303, 307 and 308; any other status (300, 304, ...) is an answer.
bool IsFollowedRedirect(int status);

// Whether the hop after `status` is a GET without body: 301 and 302 turn a
// POST into one, 303 anything but HEAD; 307 and 308 keep method and body.
bool RedirectTurnsIntoGet(int status, std::string_view verb);

// The absolute URL a Location leads to from `from` (a URL WebRequest was
// given, scheme optional): absolute, scheme-relative ("//host/x"),
// host-relative ("/x"), query-only ("?q") or relative ("a/../b") forms, dot
// segments removed, fragment dropped. Empty when it cannot be followed: no
// Location, a scheme other than http and https, a host that is not letters,
// digits, dots and hyphens with an optional port, user information, or a
// control byte.
Text ResolveRedirect(const Text& from, const Text& location);

}  // namespace ktv
