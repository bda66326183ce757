// Percent-encoding of texts for URLs and form bodies.
#pragma once

#include "text/text.h"

namespace ktv {

// "%XX" for every byte; with keepSafe, "-", ".", digits and ASCII letters stay
// as they are. With utf8, the UTF-8 form of the text is what gets encoded.
Text PercentEncode(const Text& text, bool keepSafe = false, bool utf8 = false);
// "%XX" for every byte of the UTF-8 text, as it is.
Text PercentEncode(const Utf8& text);

}  // namespace ktv
