// Cutting pieces out of a text by marker texts. A missing marker yields empty
// text. Inside a marker, the placeholder "#\xD2\xFD\xBA\xC5" stands for a double quote.
#pragma once

#include "text/text.h"

namespace ktv {

Text TextBetween(const Text& text, const Text& left, const Text& right, int start = 0,
                 bool ignoreCase = false);
Text TextBefore(const Text& text, const Text& marker, int start = 0, bool ignoreCase = false);
Text TextAfter(const Text& text, const Text& marker, int start = 0, bool ignoreCase = false);

}  // namespace ktv
