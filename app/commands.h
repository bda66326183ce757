// The window's behaviour: start-up check, search, download routes. Plain code
// over MainWindow and WebRequest, shared by every front-end.
#pragma once

#include "app/main_window.h"
#include "text/text.h"

namespace ktv {

// Where the catalogue lives; tests point it at a loopback server.
struct Catalogue {
  Text searchUrl;     // base + "/isearch.asp"
  Text detailPrefix;  // base + "/imv.asp?id="
};
const Catalogue& DefaultCatalogue();  // from KTVFINDER_CATALOGUE_URL
Text PromoSiteUrl();                  // KTVFINDER_PROMO_URL

extern const char kBrowserAgent[];
// A results page's row and title markers, as they read once every double
// quote has been removed from the page.
extern const char kRowMarker[];
extern const char kTitleStart[];
extern const char kTitleEnd[];
constexpr int kPromoStartTime = 1596607200;

// ResultPieces: the pieces of the last results page; list row r belongs to
// piece r + 2 (1-based), piece 1 being the page head.
void InitResultPieces();  // empty, released at exit
TextArray& ResultPieces();

void OnMainWindowCreated(MainWindow& window);
void OnPromoLabelClicked(MainWindow& window);
void OpenPromoLink(MainWindow& window);

void ScrapeResults(MainWindow& window, const Text& page);
void OnSearchClicked(MainWindow& window, const Catalogue& catalogue = DefaultCatalogue());
void SearchCatalogue(MainWindow& window, const Catalogue& catalogue = DefaultCatalogue());

void OnResultsRightClicked(MainWindow& window, const Catalogue& catalogue = DefaultCatalogue());
void OnNetDiskRouteSelected(MainWindow& window, const Catalogue& catalogue = DefaultCatalogue());
void OnLine2RouteSelected(MainWindow& window, const Catalogue& catalogue = DefaultCatalogue());
void FollowDownloadRoute(MainWindow& window, const Text& marker, const Text& prefix,
                         const Catalogue& catalogue = DefaultCatalogue());

}  // namespace ktv
