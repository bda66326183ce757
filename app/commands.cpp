// The commands behind the window: start-up check, search and scraping of the
// results page, the download routes, and the one request in flight.
//
// A request runs on a thread of its own while the window keeps answering
// (MainWindow::RunAside, a nested message loop in the front-ends), so each
// command stays one straight piece of code. Handlers that arrive meanwhile
// (the button, Esc, Enter, closing) only cancel the request or note what to
// do next; no second command starts while one runs.
#include "app/commands.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <utility>

#include "app/recent_searches.h"
#include "app/scraper.h"
#include "app/status_texts.h"
#include "app/ui_texts.h"
#include "app/web_address.h"
#include "text/percent.h"
#include "text/slicing.h"
#include "text/text_ops.h"
#include "text/timestamp.h"
#include "web/cookie_jar.h"
#include "web/field_list.h"
#include "web/request_cancel.h"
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

namespace {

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

// The routes of the download menu: the redirect each looks for, the scheme
// put back in front of what follows it, and its name in the status line.
struct Route {
  const char* marker;
  const char* prefix;
  ui::UiText name;
};
constexpr Route kRoutes[] = {
    {kNetDiskMarker, "https:", ui::kNetDiskRoute},
    {kLine2Marker, "http:", ui::kLine2Route},
};

Text RouteName(const Text& marker) {
  for (const Route& route : kRoutes) {
    if (marker == Text(route.marker)) return route.name;
  }
  return Text();
}

// What runs now. Only the window's thread reads or writes it.
struct Activity {
  bool command = false;                   // a command has not yet returned
  std::shared_ptr<RequestCancel> cancel;  // the request in flight, if any
  bool searching = false;                 // that request is a search
  bool searchAgain = false;               // Enter came while it ran
  bool closing = false;                   // the window was asked to close
};
Activity activity;

// Requests whose work has not ended, abandoned ones included.
std::atomic<int> runningRequests{0};

// Marks a command as running for its whole extent.
class CommandScope {
 public:
  explicit CommandScope(MainWindow& window) : window_(window) {
    activity.command = true;
    window_.SetBusy(true);
  }
  ~CommandScope() {
    // A window that is closing is left as it is; it goes next.
    if (!activity.closing) window_.SetBusy(false);
    activity = Activity();
  }
  CommandScope(const CommandScope&) = delete;
  CommandScope& operator=(const CommandScope&) = delete;

 private:
  MainWindow& window_;
};

// Runs `work` aside while the window answers. The work gets the request's
// cancel and writes only into what it owns (captured by value). False when
// the request was cancelled or the window is closing: whatever it produced
// is then dropped.
template <class Work>
bool RunRequest(MainWindow& window, Work work) {
  auto cancel = std::make_shared<RequestCancel>();
  auto finished = std::make_shared<std::atomic<bool>>(false);
  activity.cancel = cancel;
  ++runningRequests;
  window.RunAside([cancel, finished, work = std::move(work)]() mutable {
    work(*cancel);
    finished->store(true);
    --runningRequests;
  });
  activity.cancel.reset();
  return finished->load() && !cancel->Cancelled() && !activity.closing;
}

void CancelRequest(MainWindow& window) {
  if (!activity.cancel) return;
  activity.cancel->Cancel();
  // The transfer usually ends at once; where the transport cannot end a
  // blocked call (Wine), the window does not wait for it.
  window.StopWaiting();
}

void ShowScrapedPage(MainWindow& window, ScrapedPage scraped) {
  ResultPieces() = std::move(scraped.pieces);
  window.SetRows(std::move(scraped.titles));
}

void OpenAndSay(MainWindow& window, const Text& url, const Text& openedStatus) {
  if (window.OpenUrl(url)) {
    if (!openedStatus.empty()) window.SetStatusText(openedStatus);
  } else {
    window.SetStatusText(status::NoBrowser(url));
  }
}

// The catalogue's cookies for the whole run (search, then detail); it
// outlives abandoned requests, so it is never destroyed.
CookieJar& RunCookies() {
  static CookieJar* jar = new CookieJar();
  return *jar;
}

Catalogue& ChosenCatalogue() {
  static Catalogue catalogue = CatalogueAt(BuiltInCatalogueBase());
  return catalogue;
}

}  // namespace

Catalogue CatalogueAt(const Text& base) {
  return {base + "/isearch.asp", base + "/imv.asp?id="};
}

Text BuiltInCatalogueBase() { return Text(KTVFINDER_CATALOGUE_URL); }

void SetCatalogueBase(const Text& base) {
  const Text proxy = ChosenCatalogue().proxy;
  ChosenCatalogue() = CatalogueAt(base);
  ChosenCatalogue().proxy = proxy;
}

void SetCatalogueProxy(const Text& proxy) { ChosenCatalogue().proxy = proxy; }

const Catalogue& DefaultCatalogue() { return ChosenCatalogue(); }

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
  if (IsOpenableWebAddress(url)) OpenAndSay(window, url, Text());
}

void ScrapeResults(MainWindow& window, const Text& page) {
  ShowScrapedPage(window, ScrapePage(page));
}

void ClearResults(MainWindow& window) {
  window.DeleteAllRows();
  ResultPieces().clear();  // no rows, no pieces
}

void OnSearchClicked(MainWindow& window, const Catalogue& catalogue) {
  if (activity.cancel) {  // the button reads "取消" meanwhile
    CancelRequest(window);
    return;
  }
  if (!activity.command) SearchCatalogue(window, catalogue);
}

void OnSearchEntered(MainWindow& window, const Catalogue& catalogue) {
  if (activity.cancel && activity.searching) {
    activity.searchAgain = true;
    CancelRequest(window);
    return;
  }
  if (!activity.command) SearchCatalogue(window, catalogue);
}

void SearchCatalogue(MainWindow& window, const Catalogue& catalogue) {
  if (activity.command) return;
  const CommandScope scope(window);
  do {
    activity.searchAgain = false;
    ClearResults(window);
    const Text title = window.SearchText();
    RememberSearch(title);
    window.SetStatusText(status::Searching(title));

    struct Answer {
      RequestStatus status;
      ScrapedPage page;
    };
    auto answer = std::make_shared<Answer>();
    const Text url = catalogue.searchUrl;
    const Text proxy = catalogue.proxy;
    const Text body = Text("ktv=") + PercentEncode(title, false, /*utf8=*/true);
    const Text headers = BrowserHeaderText();
    activity.searching = true;
    // The page is decoded and cut up on the request's thread too: the
    // window's thread only fills the list.
    const bool finished = RunRequest(window, [answer, url, body, headers,
                                              proxy](RequestCancel& cancel) {
      const Bytes bytes =
          WebRequest(url, {.method = kMethodPost, .postText = body, .headers = headers,
                           .proxy = proxy, .status = &answer->status,
                           .maxBody = kMostResultsPageBytes, .cancel = &cancel,
                           .cookieJar = &RunCookies()});
      if (status::Usable(answer->status)) answer->page = ScrapePage(AnswerToPage(bytes));
    });
    activity.searching = false;
    if (activity.closing) return;

    if (!finished) {
      window.SetStatusText(status::Cancelled());
    } else if (!status::Usable(answer->status)) {
      window.SetStatusText(status::SearchFailed(answer->status));
    } else {
      const int rows = static_cast<int>(answer->page.rows);
      const int listed = static_cast<int>(answer->page.titles.size());
      ShowScrapedPage(window, std::move(answer->page));
      window.SetStatusText(rows == 0        ? status::NoResults(title)
                           : rows > listed ? status::FoundMore(rows, listed)
                                           : status::Found(rows));
    }
  } while (activity.searchAgain);
}

void OnResultsRightClicked(MainWindow& window, int row, const Catalogue& catalogue) {
  if (row < 0) {
    // Empty space: nothing is meant, so nothing stays selected (as a list
    // view does on its own) and no menu offers a route.
    window.ClearSelection();
    window.SetDownloadMenuEnabled(false);
    return;
  }
  OpenDownloadMenu(window, MenuPlace::Pointer, catalogue);
}

void OnResultsDoubleClicked(MainWindow& window, int row, const Catalogue& catalogue) {
  OnResultsRightClicked(window, row, catalogue);
}

void OpenDownloadMenu(MainWindow& window, MenuPlace place, const Catalogue& catalogue) {
  if (activity.command) return;  // no menu over a request that runs
  if (window.SelectedRow() == -1) {
    window.SetDownloadMenuEnabled(false);
    return;
  }
  window.SetDownloadMenuEnabled(true);
  switch (window.PopupDownloadMenu(place)) {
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
  FollowDownloadRoute(window, kRoutes[0].marker, kRoutes[0].prefix, catalogue);
}

void OnLine2RouteSelected(MainWindow& window, const Catalogue& catalogue) {
  FollowDownloadRoute(window, kRoutes[1].marker, kRoutes[1].prefix, catalogue);
}

void FollowDownloadRoute(MainWindow& window, const Text& marker, const Text& prefix,
                         const Catalogue& catalogue) {
  if (activity.command) return;
  const int selected = window.SelectedRow();
  if (selected == -1) return;
  const CommandScope scope(window);
  const Text id = TextBetween(TextArrayAt(ResultPieces(), selected + 2), "id=", " ");
  window.SetStatusText(status::Opening());

  struct Answer {
    RequestStatus status;
    RouteLink link;
  };
  auto answer = std::make_shared<Answer>();
  const Text url = catalogue.detailPrefix + IdForRequest(id);
  const Text headers = BrowserHeaderText();
  const Text proxy = catalogue.proxy;
  const bool finished = RunRequest(window, [answer, url, headers, proxy, marker, prefix](
                                               RequestCancel& cancel) {
    const Bytes bytes = WebRequest(url, {.method = kMethodPost, .headers = headers,
                                         .proxy = proxy, .status = &answer->status,
                                         .maxBody = kMostDetailPageBytes, .cancel = &cancel,
                                         .cookieJar = &RunCookies()});
    if (status::Usable(answer->status)) {
      answer->link = FindRouteLink(AnswerToPage(bytes), marker, prefix);
    }
  });
  if (activity.closing) return;

  if (!finished) {
    window.SetStatusText(status::Cancelled());
  } else if (!status::Usable(answer->status)) {
    window.SetStatusText(status::OpenFailed(answer->status));
  } else if (answer->link.kind == RouteLink::Kind::None) {
    window.SetStatusText(status::NoLink(RouteName(marker)));
  } else if (answer->link.kind == RouteLink::Kind::Invalid) {
    window.SetStatusText(status::BadAddress());
  } else {
    OpenAndSay(window, answer->link.url, status::Opened());
  }
}

bool OnEscapePressed(MainWindow& window) {
  if (!activity.cancel) return false;
  activity.searchAgain = false;
  CancelRequest(window);
  return true;
}

bool OnCloseRequested(MainWindow& window) {
  if (!activity.command) return true;
  activity.closing = true;
  CancelRequest(window);
  return false;
}

bool CommandRunning() { return activity.command; }

bool RequestsStillRunning() { return runningRequests.load() > 0; }

}  // namespace ktv
