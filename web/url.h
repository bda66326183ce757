// Cutting a URL into the host, port and path the transport asks for. Knows
// only "http://" and "https://"; a URL without a scheme counts as http. No
// percent-decoding, no user information: "user:pw@host" yields host "user".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/text.h"

namespace ktv {

struct UrlParts {
  Text host;          // in lower case
  Text hostWithPort;  // host, then ":" and the port text when the URL has one
  // The explicit port (0 when its text has no leading digits), else 443 for
  // https and 80 for everything else.
  int port = 80;
  Text path;  // with query and fragment, letter case kept; "/" when none
};

// All parts in one pass over the URL.
UrlParts ParseUrl(const Text& url);

// Single parts, as ParseUrl gives them.
Text ExtractHost(const Text& url, bool keepPort = false);
int ExtractPort(const Text& url);
Text ExtractPath(const Text& url);

// The strict shape of an http(s) address taken from outside (a page, the
// command line), for the checks that decide whether to use it at all.
// Length of a leading "http://" or "https://", in either case; 0 for neither.
std::size_t WebSchemeLength(std::string_view url);
// Letters, digits, dots and hyphens: the bytes a host name may hold.
bool IsHostByte(char c);
// One to five digits naming a port from 1 to 65535.
bool IsPortText(std::string_view text);

// An address ("scheme://user:password@host..." or "user:password@host")
// fit to show back: the password, or user information without one, as
// "***". Anything else is kept as it is.
std::string HidePassword(std::string_view address);

}  // namespace ktv
