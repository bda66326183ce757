// Answer bytes to page text, a results row's piece to its title, a detail
// page to the URL a route opens. Cutting a results page into rows is the
// results value's (search_results.cpp).
#include "app/catalogue/scraper.h"

#include <string>
#include <string_view>
#include <utility>

#include "app/catalogue/title_text.h"
#include "app/catalogue/web_address.h"
#include "text/charset.h"
#include "text/slicing.h"
#include "text/text_ops.h"

namespace ktv {

Text AnswerToPage(Bytes&& answer) {
  // Quotes out and zeros made spaces in the same pass that converts: the
  // converter writes whole characters only and neither byte is ever the
  // second byte of one, so only ASCII bytes need looking at.
  std::string page = std::move(answer).release();
  Utf8ToGbkInPlace(page, AsciiBytes::kPage);
  return Text(std::move(page));
}

Text AnswerToPage(const Bytes& answer) { return AnswerToPage(Bytes(answer.view())); }

Text TitleOfPiece(std::string_view piece) {
  // The markers' finders are made once for every row of every page; they
  // hold nothing that changes, so any thread may share them.
  static const ViewFinder titleStart(kTitleStart), titleEnd(kTitleEnd);
  const std::size_t start = titleStart.Find(piece);
  if (start == std::string_view::npos) return Text();
  const std::size_t from = start + std::string_view(kTitleStart).size();
  const std::size_t end = titleEnd.Find(piece, from);
  if (end == std::string_view::npos) return Text();
  return TitleForDisplay(Text(piece.substr(from, end - from)));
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
