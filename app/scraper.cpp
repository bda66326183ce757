// Answer bytes to page text, a results page to pieces and titles, a detail
// page to the URL a route opens.
#include "app/scraper.h"

#include <optional>
#include <string>
#include <utility>

#include "app/title_text.h"
#include "app/web_address.h"
#include "text/charset.h"
#include "text/slicing.h"
#include "text/text_ops.h"

namespace ktv {

Text AnswerToPage(Bytes&& answer) {
  // The converter writes whole characters only, and neither 0x22 nor 0x00
  // is ever the second byte of one: every 0x22 it leaves is a quote, dropped
  // in place instead of copying a page-sized text, and every zero byte
  // becomes a space, so the rows after it are still read.
  std::string page = std::move(answer).release();
  Utf8ToGbkInPlace(page);
  char* kept = page.data();
  for (const char c : page) {  // no branch: a page holds tens of thousands of quotes
    *kept = static_cast<char>(c | (c == '\0') * ' ');
    kept += c != '"';
  }
  page.resize(static_cast<std::size_t>(kept - page.data()));
  return Text(std::move(page));
}

Text AnswerToPage(const Bytes& answer) { return AnswerToPage(Bytes(answer.view())); }

ScrapedPage ScrapePage(const Text& page, std::size_t mostRows) {
  // Made once: a page of 10,000 rows would otherwise build it per search.
  static const Text rowMarker(kRowMarker);
  ScrapedPage scraped;
  scraped.pieces = SplitText(page, rowMarker);
  scraped.rows = scraped.pieces.empty() ? 0 : scraped.pieces.size() - 1;
  if (scraped.rows > mostRows) scraped.pieces.resize(mostRows + 1);
  if (scraped.pieces.size() > 1) scraped.titles.reserve(scraped.pieces.size() - 1);
  for (std::size_t j = 1; j < scraped.pieces.size(); ++j) {
    scraped.titles.push_back(TitleOfPiece(scraped.pieces[j]));
  }
  return scraped;
}

Text TitleOfPiece(const Text& piece) {
  static const Text titleStart(kTitleStart), titleEnd(kTitleEnd);
  return TitleForDisplay(TextBetween(piece, titleStart, titleEnd));
}

RouteLink FindRouteLink(const Text& page, const Text& marker, const Text& prefix) {
  const Text target = TextBetween(page, marker, ";");
  if (target.empty()) return {};
  Text url = prefix + target;
  // The page chooses the target: only a web address may reach the opener.
  if (!IsOpenableWebAddress(url)) return {RouteLink::Kind::Invalid, Text()};
  return {RouteLink::Kind::Url, std::move(url)};
}

}  // namespace ktv
