// Cutting a URL into the host, port and path the transport asks for. Knows
// only "http://" and "https://"; a URL without a scheme counts as http. No
// percent-decoding, no user information: "user:pw@host" yields host "user".
#pragma once

#include "text/text.h"

namespace ktv {

// The host in lower case; with keepPort, followed by ":" and the port text
// when the URL has one.
Text ExtractHost(const Text& url, bool keepPort = false);

// The explicit port (0 when its text has no leading digits), else 443 for
// https and 80 for everything else.
int ExtractPort(const Text& url);

// The path with query and fragment, letter case kept; "/" when there is none.
Text ExtractPath(const Text& url);

}  // namespace ktv
