// The results of one search as one value: for each listed row, the piece of
// the results page it was cut from (which the routes read) and the title the
// list shows.
#pragma once

#include <cstddef>
#include <vector>

#include "app/scraper.h"
#include "text/text.h"

namespace ktv {

class SearchResults {
 public:
  SearchResults() = default;
  explicit SearchResults(ScrapedPage page);
  // Pieces as a results page is cut (the page head first, then one a row);
  // the titles are cut from them as a search would.
  static SearchResults FromPieces(TextArray pieces);

  // Rows listed; rows the page held, which may be more.
  int RowCount() const { return static_cast<int>(titles_.size()); }
  std::size_t RowsFound() const { return rowsFound_; }
  const std::vector<Text>& Titles() const { return titles_; }
  // Every piece, the page head first; row r reads piece r + 1 of it.
  const TextArray& Pieces() const { return pieces_; }
  // The piece behind `row` (0-based); empty past the end.
  Text Piece(int row) const;
  // The song id `row` carries: what follows "id=" up to the next space.
  Text Id(int row) const;

 private:
  TextArray pieces_;
  std::vector<Text> titles_;
  std::size_t rowsFound_ = 0;
};

}  // namespace ktv
