// The results value: rows beyond the list's limit, pieces kept as given, and
// the titles handed over without the rows going with them.
#include "app/catalogue/search_results.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/catalogue/scraper.h"
#include "tests/support/text_print.h"
#include "text/slicing.h"

namespace ktv {
namespace {

Text Row(const char* id, const char* title) {
  return Text(kRowMarker) + "id=" + id + " class=link><span>" + title + "</span></a></td>";
}

TEST(SearchResults, RowsBeyondTheLimitAreCountedNotListed) {
  const SearchResults results(Text("head") + Row("1", "A") + Row("2", "B") + Row("3", "C"), 2);
  EXPECT_EQ(results.RowCount(), 2);
  EXPECT_EQ(results.RowsFound(), 3u);
  EXPECT_EQ(results.Titles(), (std::vector<Text>{"A", "B"}));
  EXPECT_EQ(results.Pieces().size(), 3u);
  EXPECT_EQ(results.Id(1), Text("2"));
  for (const int row : {-1, 2, 3}) {
    EXPECT_TRUE(results.Piece(row).empty()) << row;
    EXPECT_TRUE(results.Id(row).empty()) << row;
  }
}

TEST(SearchResults, FromPiecesKeepsEveryPieceAsGiven) {
  // A piece holding the row marker, and an empty last one, which cutting the
  // joined page again would not give back.
  const TextArray pieces{"head", Text("id=4 class=link><span>D</span></a></td>") + kRowMarker + "x",
                         ""};
  const SearchResults results = SearchResults::FromPieces(pieces);
  EXPECT_EQ(results.Pieces(), pieces);
  EXPECT_EQ(results.RowCount(), 2);
  EXPECT_EQ(results.RowsFound(), 2u);
  EXPECT_EQ(results.Titles(), (std::vector<Text>{"D", ""}));
  EXPECT_EQ(results.Id(0), Text("4"));
  EXPECT_TRUE(SearchResults::FromPieces({}).Pieces().empty());
}

TEST(SearchResults, ReleasedTitlesLeaveRowsAndIds) {
  SearchResults results(Text("h") + Row("7", "\xC7\xE7\xCC\xEC") + Row("8", "a &amp; b"));
  EXPECT_EQ(results.ReleaseTitles(), (std::vector<Text>{"\xC7\xE7\xCC\xEC", "a & b"}));
  EXPECT_EQ(results.RowCount(), 2);
  EXPECT_EQ(results.Id(1), Text("8"));
  EXPECT_EQ(results.Piece(0), Text("id=7 class=link><span>\xC7\xE7\xCC\xEC</span></a></td>"));
}

TEST(SearchResults, IdIsWhatFollowsTheFirstWholeIdMarkerUpToASpace) {
  // "\x81i" is one GBK character: the "id=" that begins in it is no marker.
  const TextArray pieces{
      "head",
      "id=12 class=link>",
      "\x81id=9 id=5 x",
      "\x81id=9",
      "class=link id=",
      "id=",
      "id=77",
      "id= x",
      "x id=3  id=4 ",
      "no marker at all",
      "id=\xC7\xE7 x",
      "",
  };
  const std::vector<Text> expected{"12", "5", "", "", "", "", "", "3", "", "\xC7\xE7", ""};
  const SearchResults results = SearchResults::FromPieces(pieces);
  ASSERT_EQ(results.RowCount(), static_cast<int>(expected.size()));
  for (int row = 0; row < results.RowCount(); ++row) {
    // The same as cutting the row's piece between "id=" and " ".
    EXPECT_EQ(results.Id(row), TextBetween(results.Piece(row), "id=", " ")) << row;
    EXPECT_EQ(results.Id(row), expected[static_cast<std::size_t>(row)]) << row;
  }
}

}  // namespace
}  // namespace ktv
