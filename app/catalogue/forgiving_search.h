// One title's search, forgiving: the title as written first, and only when
// that found nothing, its forgiving forms (title_forms.h) one after another
// until one finds rows. The batch of a song list, the window's single search
// and the command line all search a title through this.
#pragma once

#include "app/catalogue/catalogue.h"
#include "app/catalogue/catalogue_client.h"
#include "text/text.h"

namespace ktv {

class RequestCancel;

// The answer of the title as written, or of the first form that found rows
// (answer.searched names it). Without `forgiving`, or when the title as
// written found rows or failed, this is exactly one request. A form whose
// search fails ends the tries with that failure: whether the title would
// have been found is not known. A cancel ends them too.
SearchAnswer SearchForgiving(const Catalogue& catalogue, const Utf8& title, bool forgiving,
                             RequestCancel& cancel);

}  // namespace ktv
