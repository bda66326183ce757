// The checks on a catalogue base URL and a proxy before either reaches a
// request: a host, an optional port and nothing more.
#pragma once

#include <optional>

#include "text/text.h"

namespace ktv {

// Checks a catalogue base URL: http:// or https://, a host of letters, digits,
// dots and hyphens, an optional :port (1-65535), and nothing after it but one
// optional "/", which is dropped. On success returns the base to use; on
// failure returns nullopt and says why in *reason (in the table's words, GBK).
std::optional<Text> CheckCatalogueBase(const Text& url, Text* reason);

// Checks a proxy: "host:port" or "http://host:port" (one trailing "/"
// dropped), the host as in a catalogue base, the port required. Returns
// "host:port", or nullopt with *reason.
std::optional<Text> CheckProxy(const Text& proxy, Text* reason);

}  // namespace ktv
