// A scraped title as the list shows it: HTML character references decoded,
// inner tags dropped, control bytes shown as spaces. For display only; the
// pieces the routes read keep every byte as received.
#pragma once

#include "text/text.h"

namespace ktv {

Text TitleForDisplay(const Text& raw);

}  // namespace ktv
