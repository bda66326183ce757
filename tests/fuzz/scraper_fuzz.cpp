// Answer bytes to page to the results value's pieces and titles, against the
// plain reference scraper; titles are compared as the list shows them (decoded by
// TitleForDisplay, which the reference does not redo). An input starting with
// "P" is the page itself (GBK, any bytes): the converter only ever gives
// well-formed GBK, the scraper must cope with anything. Every other input is
// the answer as the catalogue sends it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/catalogue/scraper.h"
#include "app/catalogue/search_results.h"
#include "app/catalogue/title_text.h"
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

  const SearchResults results(page);
  const TextArray pieces = results.Pieces();
  const fuzz::ref::Scrape want = fuzz::ref::ScrapePage(wantPage);
  Expect(pieces.size() == want.pieces.size(), "number of pieces", std::to_string(pieces.size()),
         std::to_string(want.pieces.size()));
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    Expect(pieces[i].str() == want.pieces[i], "piece", pieces[i].str(), want.pieces[i]);
  }
  const std::vector<Text>& titles = results.Titles();
  Expect(titles.size() == want.rows.size(), "number of rows", std::to_string(titles.size()),
         std::to_string(want.rows.size()));
  for (std::size_t i = 0; i < titles.size(); ++i) {
    const Text shown = TitleForDisplay(Text(want.rows[i]));
    Expect(titles[i] == shown, "row", titles[i].str(), shown.str());
  }

  // Converted in place a few units to a converter call, the answer is what
  // ConvertCharset makes of it: calls that end inside characters must not show.
  if (!input.starts_with('P')) {
    std::string bytes(input);
    Utf8ToGbkInPlace(bytes, AsciiBytes::kKept, 3);
    const Bytes converted = ConvertCharset(Bytes(input));
    Expect(bytes == converted.view(), "in place", bytes, std::string(converted.view()));
    bytes = std::string(input);
    Utf8ToGbkInPlace(bytes, AsciiBytes::kPage, 3);
    const std::string asPage = fuzz::ref::Page(std::string(converted.view()));
    Expect(bytes == asPage, "in place, as a page", bytes, asPage);
  }
  return 0;
}
