// The results of one search as one value: the results page, kept once, with
// where each of its pieces lies (the routes read a row's piece), and the
// titles the list shows.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "app/catalogue/scraper.h"
#include "text/text.h"
#include "text/text_ops.h"

namespace ktv {

class SearchResults {
 public:
  SearchResults() = default;
  // Cuts a results page up without copying its pieces: the head is the text
  // before the first row marker, each row's piece the text after its marker
  // (up to the next), its title cut from that piece and decoded for display.
  // At most `mostRows` rows are listed; RowsFound counts them all.
  explicit SearchResults(Text page, std::size_t mostRows = kMostRows);
  // Pieces as a results page is cut (the page head first, then one a row),
  // kept exactly as given; the titles are cut from them as a search would.
  static SearchResults FromPieces(const TextArray& pieces);

  // Rows listed; rows the page held, which may be more.
  int RowCount() const { return spans_.empty() ? 0 : static_cast<int>(spans_.size() - 1); }
  std::size_t RowsFound() const { return rowsFound_; }
  // The titles, one a listed row, until they are handed over.
  const std::vector<Text>& Titles() const { return titles_; }
  // Hands the titles over (to a list that keeps its own) instead of copying
  // them; rows, pieces and ids stay as they are.
  std::vector<Text> ReleaseTitles() { return std::move(titles_); }
  // Every piece, the page head first; row r reads piece r + 1 of it. Built
  // on each call: for tests and tools, not for the list.
  TextArray Pieces() const;
  // The piece behind `row` (0-based); empty past the end.
  Text Piece(int row) const;
  // The song id `row` carries: what follows "id=" up to the next space.
  Text Id(int row) const;

 private:
  std::string_view PieceView(int row) const;
  Text page_;
  std::vector<TextSpan> spans_;  // piece j of page_, the head first
  std::vector<Text> titles_;
  std::size_t rowsFound_ = 0;
};

}  // namespace ktv
