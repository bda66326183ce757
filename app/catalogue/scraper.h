// Reading the catalogue's answers: answer bytes to page text, a row's piece
// of a results page to the title the list shows (SearchResults cuts the page
// up), and a detail page to the URL a download route opens. Plain functions of their input, safe on any thread.
// The markers are written as they read once every double quote has been
// removed from a page.
#pragma once

#include <string_view>

#include "text/text.h"

namespace ktv {

inline constexpr char kRowMarker[] = "<td><a href=/imv.asp?";
inline constexpr char kTitleStart[] = "class=link><span>";
inline constexpr char kTitleEnd[] = "</span></a></td>";
inline constexpr char kNetDiskMarker[] = "window.location.href=https:";
inline constexpr char kLine2Marker[] = "window.location.href=http:";

// The catalogue answers in UTF-8 with quoted attributes: this is the GBK text
// with every double quote gone, which the markers are written for, and every
// zero byte a space (a text holds none, and nothing after one may be lost).
// The answer's own storage becomes the page: no second page-sized buffer.
Text AnswerToPage(Bytes&& answer);
Text AnswerToPage(const Bytes& answer);

// The most rows a results list holds.
inline constexpr std::size_t kMostRows = 20000;
// The title a row shows, cut from its piece (the text after a row marker).
Text TitleOfPiece(std::string_view piece);

// The most bytes read of a results page and of a detail page; a real one is
// well under 2 MB and a few KB.
inline constexpr std::size_t kMostResultsPageBytes = 16u << 20;
inline constexpr std::size_t kMostDetailPageBytes = 1u << 20;

// What a detail page holds for a route: no link, a link that is no address
// the opener may be given, or the URL to open (prefix + the text between the
// marker and the next ";").
struct RouteLink {
  enum class Kind { None, Invalid, Url };
  Kind kind = Kind::None;
  Text url;
};
RouteLink FindRouteLink(const Text& page, const Text& marker, const Text& prefix);

}  // namespace ktv
