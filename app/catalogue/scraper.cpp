// Answer bytes to page text, a results row's piece to its title, a detail
// page to the URL a route opens. Cutting a results page into rows is the
// results value's (search_results.cpp).
#include "app/catalogue/scraper.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "app/catalogue/title_text.h"
#include "app/catalogue/web_address.h"
#include "text/charset.h"
#include "text/slicing.h"
#include "text/text_ops.h"

namespace ktv {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// Whether any of the eight bytes of `word` is zero or a double quote.
bool HasZeroOrQuote(std::uint64_t word) {
  const std::uint64_t quotes = word ^ (kOnes * '"');
  return (((word - kOnes) & ~word) | ((quotes - kOnes) & ~quotes)) & kHighBits;
}

}  // namespace

Text AnswerToPage(Bytes&& answer) {
  // The converter writes whole characters only, and neither 0x22 nor 0x00
  // is ever the second byte of one: every 0x22 it leaves is a quote, dropped
  // in place instead of copying a page-sized text, and every zero byte
  // becomes a space, so the rows after it are still read.
  std::string page = std::move(answer).release();
  Utf8ToGbkInPlace(page);
  const std::size_t size = page.size();
  char* const data = page.data();
  std::size_t kept = 0;
  std::size_t i = 0;
  while (i < size) {
    // Most of a page is eight bytes at a time with neither byte in them.
    std::uint64_t word = 0;
    if (i + 8 <= size) std::memcpy(&word, data + i, 8);
    if (i + 8 <= size && !HasZeroOrQuote(word)) {
      std::memmove(data + kept, data + i, 8);
      kept += 8;
      i += 8;
      continue;
    }
    for (const std::size_t end = std::min(size, i + 8); i < end; ++i) {
      const char c = data[i];
      data[kept] = static_cast<char>(c | (c == '\0') * ' ');
      kept += c != '"';
    }
  }
  page.resize(kept);
  return Text(std::move(page));
}

Text AnswerToPage(const Bytes& answer) { return AnswerToPage(Bytes(answer.view())); }

Text TitleOfPiece(std::string_view piece) {
  // TextBetween over the view: the piece is not copied to find its title.
  constexpr std::string_view titleStart(kTitleStart), titleEnd(kTitleEnd);
  const std::size_t start = FindInView(piece, titleStart);
  if (start == std::string_view::npos) return Text();
  const std::size_t from = start + titleStart.size();
  const std::size_t end = FindInView(piece, titleEnd, from);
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
