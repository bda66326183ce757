// The rules for what the tool hands to the desktop's opener and what part of
// a scraped row may reach a request line. Both take text from catalogue
// pages, which are hostile input.
#pragma once

#include "text/text.h"

namespace ktv {

// Longest address the tool opens; Windows' own limit for a URL is 2,083.
inline constexpr int kMostWebAddressBytes = 2048;

// True only for "http://" or "https://" (scheme in either case), a host of
// ASCII letters, digits, dots and hyphens, an optional port 1..65535, then
// nothing or "/", "?" or "#" and the rest; no byte of the whole may be a
// control byte, a space, a backslash or a quote, and it is at most
// kMostWebAddressBytes long. Anything else (a path, "file:", "javascript:",
// an argument smuggled in after a quote) is never opened.
bool IsOpenableWebAddress(const Text& url);

// A row's id as it may stand in a request target: visible ASCII stays as it
// is; every other byte (controls, CR and LF, DEL, bytes of two-byte
// characters) becomes "%XX", so no id can split the request line or add a
// header.
Text IdForRequest(const Text& id);

}  // namespace ktv
