// The forgiving forms of a title that found nothing: the ways a person
// writes a song's title (numbered, with its singer, a version note, an emoji,
// full-width letters, Traditional characters) taken back to the plain title a
// catalogue holds.
#pragma once

#include <cstddef>
#include <vector>

#include "text/text.h"

namespace ktv {

inline constexpr std::size_t kMostForgivingForms = 3;

// The forms to search, in order, when `title` as written found nothing:
// the tidied title (full-width signs folded, emoji dropped, leading
// numbering and bullets, a version note in brackets at the end and trailing
// punctuation dropped, spaces between Chinese characters removed,
// Traditional characters made Simplified), then the title inside 《》, then
// the left and the right side of a singer separator, each tidied. Each form
// differs from the title and from every form before it, is valid UTF-8 no
// longer than the title, and there are at most kMostForgivingForms of them.
std::vector<Utf8> ForgivingForms(const Utf8& title);

}  // namespace ktv
