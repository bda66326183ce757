// A title searched as written, then in its forgiving forms; see
// forgiving_search.h.
#include "app/catalogue/forgiving_search.h"

#include <utility>
#include <vector>

#include "app/catalogue/title_forms.h"
#include "app/words/status_texts.h"
#include "web/request_cancel.h"

namespace ktv {

SearchAnswer SearchForgiving(const Catalogue& catalogue, const Utf8& title, bool forgiving,
                             RequestCancel& cancel) {
  SearchAnswer written = SearchFor(catalogue, title, cancel);
  // Forgiving forms are tried only after a usable answer that holds no rows.
  if (!forgiving || !status::Usable(written.status) || written.results.RowCount() > 0) {
    return written;
  }
  for (Utf8& form : ForgivingForms(title)) {
    // A cancel between forms returns the title's own empty answer.
    if (cancel.Cancelled()) break;
    SearchAnswer answer = SearchFor(catalogue, form, cancel);
    // A failed form's status is returned, since the title might still have been found.
    if (!status::Usable(answer.status)) return answer;
    if (answer.results.RowCount() > 0) {
      answer.searched = std::move(form);
      return answer;
    }
  }
  // No form found rows: the written answer, with searched left empty.
  return written;
}

}  // namespace ktv
