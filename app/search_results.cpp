// The results value: rows, their pieces and their shown titles.
#include "app/search_results.h"

#include <utility>

#include "text/slicing.h"
#include "text/text_ops.h"

namespace ktv {

SearchResults::SearchResults(ScrapedPage page)
    : pieces_(std::move(page.pieces)), titles_(std::move(page.titles)), rowsFound_(page.rows) {}

SearchResults SearchResults::FromPieces(TextArray pieces) {
  // Joined back with the row marker, the pieces cut up exactly as they are.
  Text page;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) page += kRowMarker;
    page += pieces[i];
  }
  SearchResults results(ScrapePage(page));
  results.pieces_ = std::move(pieces);
  return results;
}

Text SearchResults::Piece(int row) const {
  // Piece r + 2 counted from 1: the head is piece 1.
  if (row < 0 || static_cast<std::size_t>(row) + 1 >= pieces_.size()) return Text();
  return TextArrayAt(pieces_, row + 2);
}

Text SearchResults::Id(int row) const { return TextBetween(Piece(row), "id=", " "); }

}  // namespace ktv
