// A scraped title as the list shows it: HTML character references decoded,
// inner tags dropped, control bytes shown as spaces. For display only; the
// pieces the routes read keep every byte as received.
#pragma once

#include "text/text.h"

namespace ktv {

// Taken by value: a title with nothing to decode is handed back as it came.
Text TitleForDisplay(Text raw);

}  // namespace ktv
