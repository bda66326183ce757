// A scraped title as the list shows it: HTML character references decoded,
// inner tags dropped, control bytes shown as spaces, references to the
// characters that reorder text (bidirectional marks, embeddings, overrides
// and isolates) dropped, and cut after kMostTitleCharacters characters with
// "…". For display only; the pieces the routes read keep every byte as
// received.
#pragma once

#include <cstddef>

#include "text/text.h"

namespace ktv {

// The most characters of a title the list, its tooltip and the clipboard get:
// a wider title is no use on screen and costs every later layout of the list.
inline constexpr std::size_t kMostTitleCharacters = 1000;

// Taken by value: a title with nothing to decode is handed back as it came.
Text TitleForDisplay(Text raw);

}  // namespace ktv
