// Cookie text: name=value items joined by "; " (a ";" without a following
// space does not separate items).
#pragma once

#include "text/text.h"

namespace ktv {

// Received items first, then the sent items whose names no received item
// carries; items ending in "=deleted" and repeated items are dropped. `sent`
// receives the result too; `received` is left trimmed.
Text MergeCookies(Text& sent, Text& received);

// The text before the first "=" (the whole item without one), trimmed.
Text CookieName(const Text& item);

// Whether any item's CookieName equals `name` (exact bytes).
bool HasCookieName(const TextArray& items, const Text& name);

// The pieces of `text` split on `separator`, each repeated piece dropped
// after its first occurrence, joined again with `separator`.
Text RemoveDuplicateItems(const Text& text, const Text& separator);

// 1-based index of the first item equal to `text`; -1 when none is.
int IndexOfText(const TextArray& array, const Text& text);

}  // namespace ktv
