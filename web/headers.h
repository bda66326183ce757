// Header text: lines of name, ":" and value joined by CR LF, no CR LF after
// the last line.
#pragma once

#include <cstddef>

#include "text/text.h"

namespace ktv {

// Upper-cases the first letter of the name and each letter after a "-" in it;
// drops lines without ":"; every other byte stays as it was.
Text NormalizeHeaders(const Text& headers);

// The first byte upper-cased when it is an ASCII letter; a leading
// double-byte character is left alone.
Text CapitalizeFirst(const Text& text);

// Everything after the first ":" (further lines included), with ASCII and
// full-width spaces trimmed at both ends; empty when there is no ":".
Text HeaderValue(const Text& text);

// The body length a raw response header block (status line and header
// lines, CR LF each) announces in Content-Length, for sizing the body ahead;
// 0 when it names none. Capped, because a server may claim anything.
inline constexpr std::size_t kMostAnnouncedLength = 32u << 20;
std::size_t AnnouncedLength(const Text& rawHeaders);

}  // namespace ktv
