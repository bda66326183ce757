// The commands behind the window: start-up check, search and scraping of the
// results page, the download routes.
#include "app/commands.h"

#include <cstdlib>
#include <optional>

#include "app/web_address.h"
#include "text/charset.h"
#include "text/percent.h"
#include "text/slicing.h"
#include "text/text_ops.h"
#include "text/timestamp.h"
#include "web/field_list.h"
#include "web/web_request.h"

#ifndef KTVFINDER_CATALOGUE_URL
#define KTVFINDER_CATALOGUE_URL "http://127.0.0.1:47823"
#endif
#ifndef KTVFINDER_PROMO_URL
#define KTVFINDER_PROMO_URL "https://www.ktvfinder.example"
#endif

namespace ktv {

const char kBrowserAgent[] =
    "Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/47.0.2526.80 Safari/537.36 Core/1.47.277.400 QQBrowser/9.4.7658.400";

const char kRowMarker[] = "<td><a href=/imv.asp?";
const char kTitleStart[] = "class=link><span>";
const char kTitleEnd[] = "</span></a></td>";

namespace {

// Markers as they read once every double quote has been removed from a page.
const char kNetDiskMarker[] = "window.location.href=https:";
const char kLine2Marker[] = "window.location.href=http:";

TextArray* resultPieces = nullptr;

void ReleaseResultPieces() {
  delete resultPieces;
  resultPieces = nullptr;
}

// Both the search and the routes send the one User-Agent line of a FieldList.
Text BrowserHeaderText() {
  FieldList fields;
  fields.Add("User-Agent", kBrowserAgent);
  Text headers = fields.ToHeaderText();
  fields.Release();
  return headers;
}

// The catalogue answers in UTF-8 with quoted attributes; the markers above
// are written for the GBK text with the quotes gone.
Text AnswerToPage(const Bytes& answer) {
  Text page = BytesToText(ConvertCharset(answer));
  return ReplaceText(page, "\"", Text(), 1, std::nullopt, /*caseSensitive=*/true);
}

}  // namespace

const Catalogue& DefaultCatalogue() {
  static const Catalogue catalogue{Text(KTVFINDER_CATALOGUE_URL "/isearch.asp"),
                                   Text(KTVFINDER_CATALOGUE_URL "/imv.asp?id=")};
  return catalogue;
}

Text PromoSiteUrl() { return Text(KTVFINDER_PROMO_URL); }

void InitResultPieces() {
  if (resultPieces == nullptr) {
    resultPieces = new TextArray;
    std::atexit(ReleaseResultPieces);
  }
}

TextArray& ResultPieces() {
  InitResultPieces();
  return *resultPieces;
}

void OnMainWindowCreated(MainWindow& window) {
  // Compared as a number of seconds rather than through the 10-digit text,
  // which misreads clocks before September 2001 as far in the future.
  if (UnixTimestampSeconds() > kPromoStartTime) {
    window.SetPromoLabelVisible();
    OpenPromoLink(window);
  }
}

void OnPromoLabelClicked(MainWindow& window) { OpenPromoLink(window); }

void OpenPromoLink(MainWindow& window) {
  const Text url = PromoSiteUrl();
  if (IsOpenableWebAddress(url)) window.OpenUrl(url);
}

void ScrapeResults(MainWindow& window, const Text& page) {
  TextArray& pieces = ResultPieces();
  pieces = SplitText(page, kRowMarker);
  // Row r shows piece r + 2 (1-based); piece 1 is the page head.
  for (int j = 2; j <= static_cast<int>(pieces.size()); ++j) {
    window.InsertRow(j - 2, TextBetween(TextArrayAt(pieces, j), kTitleStart, kTitleEnd));
  }
}

void OnSearchClicked(MainWindow& window, const Catalogue& catalogue) {
  SearchCatalogue(window, catalogue);
}

void SearchCatalogue(MainWindow& window, const Catalogue& catalogue) {
  window.DeleteAllRows();
  const Text body = Text("ktv=") + PercentEncode(window.SearchText(), false, /*utf8=*/true);
  const Bytes answer = WebRequest(catalogue.searchUrl,
                                  {.method = kMethodPost, .postText = body, .headers = BrowserHeaderText()});
  ScrapeResults(window, AnswerToPage(answer));
}

void OnResultsRightClicked(MainWindow& window, const Catalogue& catalogue) {
  if (window.SelectedRow() == -1) {
    window.SetDownloadMenuEnabled(false);
    return;
  }
  window.SetDownloadMenuEnabled(true);
  switch (window.PopupDownloadMenu()) {
    case MenuChoice::NetDisk:
      OnNetDiskRouteSelected(window, catalogue);
      break;
    case MenuChoice::Line2:
      OnLine2RouteSelected(window, catalogue);
      break;
    case MenuChoice::None:
      break;
  }
}

void OnNetDiskRouteSelected(MainWindow& window, const Catalogue& catalogue) {
  FollowDownloadRoute(window, kNetDiskMarker, "https:", catalogue);
}

void OnLine2RouteSelected(MainWindow& window, const Catalogue& catalogue) {
  FollowDownloadRoute(window, kLine2Marker, "http:", catalogue);
}

void FollowDownloadRoute(MainWindow& window, const Text& marker, const Text& prefix,
                         const Catalogue& catalogue) {
  const int selected = window.SelectedRow();
  if (selected == -1) return;
  const Text id = TextBetween(TextArrayAt(ResultPieces(), selected + 2), "id=", " ");
  const Bytes answer = WebRequest(catalogue.detailPrefix + IdForRequest(id),
                                  {.method = kMethodPost, .headers = BrowserHeaderText()});
  const Text target = TextBetween(AnswerToPage(answer), marker, ";");
  if (target.empty()) return;
  // The page chooses the target: only a web address may reach the opener.
  const Text url = prefix + target;
  if (IsOpenableWebAddress(url)) window.OpenUrl(url);
}

}  // namespace ktv
