// Answer bytes to page to result pieces and titles, against the plain
// reference scraper; titles are compared as the list shows them (decoded by
// TitleForDisplay, which the reference does not redo). An input starting with
// "P" is the page itself (GBK, any bytes): the converter only ever gives
// well-formed GBK, the scraper must cope with anything. Every other input is
// the answer as the catalogue sends it.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/scraper.h"
#include "app/search_results.h"
#include "app/title_text.h"
#include "fuzz_input.h"
#include "page_input.h"
#include "reference_text.h"
#include "text/charset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ktv;
  using fuzz::Expect;
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  Text page;
  std::string wantPage;
  fuzz::PageFromInput(input, page, wantPage);

  const ScrapedPage scraped = ScrapePage(page);
  const fuzz::ref::Scrape want = fuzz::ref::ScrapePage(wantPage);
  Expect(scraped.pieces.size() == want.pieces.size(), "number of pieces", std::to_string(scraped.pieces.size()),
         std::to_string(want.pieces.size()));
  for (std::size_t i = 0; i < scraped.pieces.size(); ++i) {
    Expect(scraped.pieces[i].str() == want.pieces[i], "piece", scraped.pieces[i].str(), want.pieces[i]);
  }
  Expect(scraped.titles.size() == want.rows.size(), "number of rows", std::to_string(scraped.titles.size()),
         std::to_string(want.rows.size()));
  for (std::size_t i = 0; i < scraped.titles.size(); ++i) {
    const Text shown = TitleForDisplay(Text(want.rows[i]));
    Expect(scraped.titles[i] == shown, "row", scraped.titles[i].str(), shown.str());
  }

  // The value a search keeps cuts the page alike, without copying pieces.
  const SearchResults results(page);
  Expect(results.Pieces() == scraped.pieces, "results pieces", "", "");
  Expect(results.Titles() == scraped.titles, "results titles", "", "");

  // Converted in place in small blocks, the answer is what ConvertCharset
  // makes of it: blocks that end inside characters must not show.
  if (!input.starts_with('P')) {
    std::string bytes(input);
    Utf8ToGbkInPlace(bytes, 3);
    const Bytes converted = ConvertCharset(Bytes(input));
    Expect(bytes == converted.view(), "in place", bytes, std::string(converted.view()));
  }
  return 0;
}
