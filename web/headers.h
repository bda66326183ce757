// Header text: lines of name, ":" and value joined by CR LF, no CR LF after
// the last line.
#pragma once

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

}  // namespace ktv
