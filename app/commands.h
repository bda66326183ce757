// The window's behaviour: start-up check, search, download routes, and what
// a request in flight does to the window (busy state, status line, cancel).
// Plain code over MainWindow and WebRequest, shared by every front-end; all
// of it runs on the window's thread.
#pragma once

#include "app/main_window.h"
#include "text/text.h"

namespace ktv {

// Where the catalogue lives; tests point it at a loopback server.
struct Catalogue {
  Text searchUrl;     // base + "/isearch.asp"
  Text detailPrefix;  // base + "/imv.asp?id="
  Text proxy;         // an HTTP proxy "host:port"; empty: none
};
// The catalogue whose base URL is `base` (no trailing slash).
Catalogue CatalogueAt(const Text& base);
// The catalogue of this run: the built-in base (KTVFINDER_CATALOGUE_URL at
// configure time) unless SetCatalogueBase chose another at start, before any
// command runs. A base is http[s]://host[:port] with no trailing slash.
const Catalogue& DefaultCatalogue();
Text BuiltInCatalogueBase();
void SetCatalogueBase(const Text& base);
void SetCatalogueProxy(const Text& proxy);  // "host:port"; empty: none
Text PromoSiteUrl();                  // KTVFINDER_PROMO_URL

extern const char kBrowserAgent[];
constexpr int kPromoStartTime = 1596607200;

// ResultPieces: the pieces of the last results page; list row r belongs to
// piece r + 2 (1-based), piece 1 being the page head.
void InitResultPieces();  // empty, released at exit
TextArray& ResultPieces();

void OnMainWindowCreated(MainWindow& window);
void OnPromoLabelClicked(MainWindow& window);
void OpenPromoLink(MainWindow& window);

void ScrapeResults(MainWindow& window, const Text& page);
// Empties the list and the pieces behind it, as a search does before it
// asks: the last page's memory goes back while the request runs, not in
// the moment the new rows are shown.
void ClearResults(MainWindow& window);

// The search button: starts a search, or cancels the request that runs.
void OnSearchClicked(MainWindow& window, const Catalogue& catalogue = DefaultCatalogue());
// Enter in the edit box: starts a search; while a search runs, cancels it and
// searches for the box's text instead.
void OnSearchEntered(MainWindow& window, const Catalogue& catalogue = DefaultCatalogue());
void SearchCatalogue(MainWindow& window, const Catalogue& catalogue = DefaultCatalogue());

// A right-click (or a double-click) in the list, `row` the row under the
// pointer, -1 for the empty space below the rows: there the selection is
// cleared and no menu shows; on a row the download menu pops up at the
// pointer for the selected rows.
void OnResultsRightClicked(MainWindow& window, int row,
                           const Catalogue& catalogue = DefaultCatalogue());
void OnResultsDoubleClicked(MainWindow& window, int row,
                            const Catalogue& catalogue = DefaultCatalogue());
// The download menu for the selected rows, at `place`; a route picked from it
// runs before this returns. Nothing shows while a command runs, and a
// disabled menu item is all there is with no row selected.
void OpenDownloadMenu(MainWindow& window, MenuPlace place,
                      const Catalogue& catalogue = DefaultCatalogue());
void OnNetDiskRouteSelected(MainWindow& window, const Catalogue& catalogue = DefaultCatalogue());
void OnLine2RouteSelected(MainWindow& window, const Catalogue& catalogue = DefaultCatalogue());
void FollowDownloadRoute(MainWindow& window, const Text& marker, const Text& prefix,
                         const Catalogue& catalogue = DefaultCatalogue());

// Esc: cancels the request that runs; false when none ran.
bool OnEscapePressed(MainWindow& window);
// The window was asked to close: a request that runs is abandoned. True when
// the window may close now; false when a command is still unwinding, and
// then CommandRunning() turns false once it has, and the window closes then.
bool OnCloseRequested(MainWindow& window);
bool CommandRunning();
// Requests abandoned by a closed window may still be running on their own
// threads; the program must then end without running its exit handlers.
bool RequestsStillRunning();

}  // namespace ktv
