// The results value: the page once, its pieces as spans, the shown titles.
#include "app/catalogue/search_results.h"

#include <string_view>
#include <utility>

#include "text/text_ops.h"

namespace ktv {

SearchResults::SearchResults(Text page, std::size_t mostRows) : page_(std::move(page)) {
  // Made once: a page of 10,000 rows would otherwise build it per search.
  static const Text rowMarker(kRowMarker);
  spans_ = SplitSpans(page_, rowMarker);
  rowsFound_ = spans_.empty() ? 0 : spans_.size() - 1;
  if (rowsFound_ > mostRows) spans_.resize(mostRows + 1);
  if (spans_.size() > 1) titles_.reserve(spans_.size() - 1);
  for (int row = 0; row < RowCount(); ++row) titles_.push_back(TitleOfPiece(PieceView(row)));
}

SearchResults SearchResults::FromPieces(const TextArray& pieces) {
  // Joined back with the row marker; the spans are the pieces as given, even
  // one that holds a marker itself or is empty at the end.
  SearchResults results;
  const Text marker(kRowMarker);
  Text page;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) page += marker;
    const std::size_t begin = page.view().size();
    page += pieces[i];
    results.spans_.push_back({begin, page.view().size()});
  }
  results.page_ = std::move(page);
  results.rowsFound_ = pieces.empty() ? 0 : pieces.size() - 1;
  for (int row = 0; row < results.RowCount(); ++row) {
    results.titles_.push_back(TitleOfPiece(results.PieceView(row)));
  }
  return results;
}

TextArray SearchResults::Pieces() const {
  TextArray pieces;
  pieces.reserve(spans_.size());
  for (const TextSpan& span : spans_) pieces.emplace_back(page_, span.begin, span.end - span.begin);
  return pieces;
}

std::string_view SearchResults::PieceView(int row) const {
  // The head is span 0: row r is span r + 1.
  if (row < 0 || static_cast<std::size_t>(row) + 1 >= spans_.size()) return {};
  const TextSpan& span = spans_[static_cast<std::size_t>(row) + 1];
  return page_.view().substr(span.begin, span.end - span.begin);
}

Text SearchResults::Piece(int row) const { return Text(PieceView(row)); }

Text SearchResults::Id(int row) const {
  // Read in place: the command line asks it of every row of a 10,000-row
  // page, and a copy of each piece and a searcher built per call cost more
  // than the rest of the row's line.
  static constexpr std::string_view kIdStart = "id=";
  static const ViewFinder idStart(kIdStart), idEnd(" ");
  const std::string_view piece = PieceView(row);
  const std::size_t start = idStart.Find(piece);
  if (start == std::string_view::npos) return Text();
  const std::size_t from = start + kIdStart.size();
  const std::size_t end = idEnd.Find(piece, from);  // npos when nothing follows
  if (end == std::string_view::npos) return Text();
  return Text(piece.substr(from, end - from));
}

}  // namespace ktv
