// The commands behind the window: start-up check, search, the download
// routes, Esc and closing. Each passes the runner's gate first; the requests
// run through the runner (request_runner.h), so each command stays one
// straight piece of code.
#include "app/window/commands.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "app/catalogue/forgiving_search.h"
#include "app/catalogue/web_address.h"
#include "app/window/request_runner.h"
#include "app/window/song_list_session.h"
#include "app/words/status_texts.h"
#include "app/words/ui_texts.h"
#include "text/charset.h"
#include "text/timestamp.h"
#include "web/request_cancel.h"

#ifndef KTVFINDER_PROMO_URL
#define KTVFINDER_PROMO_URL "https://www.ktvfinder.example"
#endif

namespace ktv {

namespace {

// Nothing reaches the desktop's opener without passing the address check,
// whatever front-end draws the window.
bool OpenChecked(MainWindow& window, const Text& url) {
  return IsOpenableWebAddress(url) && window.OpenUrl(url);
}

void OpenAndSay(MainWindow& window, const Text& url, const Text& openedStatus) {
  if (OpenChecked(window, url)) {
    if (!openedStatus.empty()) window.SetStatusText(openedStatus);
  } else {
    window.SetStatusText(status::NoBrowser(url));
  }
}

// Above this many pages the user is asked before they all open.
constexpr int kMostPagesUnasked = 10;

}  // namespace

Text PromoSiteUrl() { return Text(KTVFINDER_PROMO_URL); }

Commands::Commands(const Catalogue& catalogue, RecentSearches recent) : recent_(std::move(recent)) {
  SetCatalogue(catalogue);
}

Commands::~Commands() = default;

const Catalogue& Commands::catalogue() const { return catalogue_; }

void Commands::SetCatalogue(const Catalogue& catalogue) {
  catalogue_ = catalogue;
  // The countdown reads the pause the requests share.
  if (!catalogue_.hold) catalogue_.hold = std::make_shared<CatalogueHold>();
  runner_.WatchHold(catalogue_.hold);
}

void Commands::OnMainWindowCreated(MainWindow& window) {
  // Compared as a number of seconds rather than through the 10-digit text,
  // which misreads clocks before September 2001 as far in the future.
  if (UnixTimestampSeconds() > kPromoStartTime) {
    window.SetPromoLabelVisible();
    OpenPromoLink(window);
  }
}

void Commands::OnPromoLabelClicked(MainWindow& window) { OpenPromoLink(window); }

void Commands::OpenPromoLink(MainWindow& window) {
  // A promotional address the build got wrong is never opened, and not
  // reported either: the user asked for nothing.
  const Text url = PromoSiteUrl();
  if (IsOpenableWebAddress(url)) OpenAndSay(window, url, Text());
}

// The rows to the list, each opened song's marked.
void Commands::ShowRows(MainWindow& window) {
  rows_.MarkOpened(opened_);
  window.SetRows(rows_.Shown());
}

void Commands::ClearResults(MainWindow& window) {
  window.DeleteAllRows();
  rows_.Clear();
}

void Commands::OnSearchClicked(MainWindow& window) {
  if (runner_.Admit(window, RequestRunner::Event::Button) == RequestRunner::Verdict::Run) {
    SearchCatalogue(window);
  }
}

void Commands::OnSearchEntered(MainWindow& window) {
  if (runner_.Admit(window, RequestRunner::Event::Enter) == RequestRunner::Verdict::Run) {
    SearchCatalogue(window);
  }
}

void Commands::SearchCatalogue(MainWindow& window) {
  if (!Admitted(window)) return;
  if (session_.Holds(window.SearchText())) {
    SearchList(window, session_.StartHeld());
    return;
  }
  session_.Drop();  // the box was typed over: one title again
  // Enter during the search asked for the box again: a list the box came to
  // hold meanwhile is searched as a list, never as one title.
  if (SearchTitle(window)) SearchCatalogue(window);
}

// The box's text as one title, again while Enter asks for it during the
// search. True when Enter asked and the box holds a song list by then.
bool Commands::SearchTitle(MainWindow& window) {
  const RequestRunner::Scope scope(runner_, window, RequestRunner::Kind::Search);
  bool again = false;
  do {
    ClearResults(window);
    session_.Forget();
    const Text title = window.SearchText();
    const Utf8 typed = window.SearchTextUtf8();
    searched_ = title;
    recent_.Add(title);
    using End = RequestRunner::End;
    const End room = runner_.Begin(window, status::Searching(title));
    if (room == End::Closing) return false;
    if (room == End::Cancelled) continue;

    auto answer = std::make_shared<SearchAnswer>();
    // The page is decoded and cut up on the request's thread too: the
    // window's thread only fills the list.
    const End end =
        runner_.RunRequest(window, status::Searching(title),
                           [answer, catalogue = catalogue_, typed, forgiving = forgiving_](RequestCancel& cancel) {
                             *answer = SearchForgiving(catalogue, typed, forgiving, cancel);
                           });
    if (end == End::Closing) return false;
    if (end == End::Cancelled) {
      window.SetStatusText(status::Cancelled());
      continue;
    }
    if (!status::Usable(answer->status)) {
      window.SetStatusText(status::SearchFailed(answer->status));
      continue;
    }
    const int rows = static_cast<int>(answer->results.RowsFound());
    const int listed = answer->results.RowCount();
    rows_.ShowPlain(std::move(answer->results));
    ShowRows(window);
    const Text asked =
        answer->searched.empty() ? Text() : status::SearchedAs(title, Utf8ToAnsi(answer->searched));
    window.SetStatusText(rows == 0        ? status::NoResults(title)
                         : rows > listed ? asked + status::FoundMore(rows, listed)
                                         : asked + status::Found(rows));
  } while ((again = runner_.TakeSearchAgain()) && !session_.Holds(window.SearchText()));
  return again;
}

void Commands::OnResultsRightClicked(MainWindow& window, int row) {
  if (row < 0) {
    // Empty space: nothing is meant, so nothing stays selected (as a list
    // view does on its own) and no menu offers a route.
    window.ClearSelection();
    window.SetDownloadMenuEnabled(false);
    return;
  }
  OpenDownloadMenu(window, MenuPlace::Pointer);
}

void Commands::OnResultsDoubleClicked(MainWindow& window, int row) {
  OnResultsRightClicked(window, row);
}

void Commands::OpenDownloadMenu(MainWindow& window, MenuPlace place) {
  if (!Admitted(window)) return;  // no menu over a request that runs
  if (window.SelectedRow() == -1) {
    window.SetDownloadMenuEnabled(false);
    return;
  }
  window.SetDownloadMenuEnabled(true);
  switch (window.PopupDownloadMenu(place)) {
    case MenuChoice::NetDisk:
      FollowDownloadRoute(window, RouteKind::NetDisk, RouteAction::Open);
      break;
    case MenuChoice::Line2:
      FollowDownloadRoute(window, RouteKind::Line2, RouteAction::Open);
      break;
    case MenuChoice::CopyNetDisk:
      FollowDownloadRoute(window, RouteKind::NetDisk, RouteAction::Copy);
      break;
    case MenuChoice::CopyLine2:
      FollowDownloadRoute(window, RouteKind::Line2, RouteAction::Copy);
      break;
    case MenuChoice::None:
      break;
  }
}

void Commands::FollowDownloadRoute(MainWindow& window, RouteKind route, RouteAction action) {
  if (!Admitted(window)) return;
  const std::vector<int> rows = window.SelectedRows();
  if (rows.empty()) return;
  if (rows.size() == 1 && action == RouteAction::Open) {
    FollowOneRoute(window, route, rows.front());
  } else {
    FollowManyRoutes(window, route, action, rows);
  }
}

void Commands::FollowOneRoute(MainWindow& window, RouteKind route, int row) {
  const RequestRunner::Scope scope(runner_, window);
  const Text id = rows_.Id(row);
  using End = RequestRunner::End;
  if (runner_.Begin(window, status::Opening()) != End::Done) return;

  auto answer = std::make_shared<DetailAnswer>();
  const End end = runner_.RunRequest(
      window, status::Opening(), [answer, catalogue = catalogue_, id](RequestCancel& cancel) {
        *answer = FetchDetail(catalogue, id, cancel);
      });
  if (end == End::Closing) return;
  if (end == End::Cancelled) {
    window.SetStatusText(status::Cancelled());
    return;
  }
  switch (OutcomeOf(*answer, route)) {
    case RouteOutcome::Failed:
      window.SetStatusText(status::OpenFailed(answer->status));
      break;
    case RouteOutcome::NoLink:
      window.SetStatusText(status::NoLink(RouteName(route)));
      break;
    case RouteOutcome::BadAddress:
      window.SetStatusText(status::BadAddress());
      break;
    case RouteOutcome::Address:
      if (OpenChecked(window, answer->Link(route).url)) {
        const Text unsaved = RememberOpened(window, {row});
        window.SetStatusText(status::Opened() + unsaved);
      } else {
        window.SetStatusText(status::NoBrowser(answer->Link(route).url));
      }
      break;
  }
  if (status::Usable(answer->status)) KeepFetched(id, *answer);
}

void Commands::FollowManyRoutes(MainWindow& window, RouteKind route, RouteAction action,
                                const std::vector<int>& rows) {
  const RequestRunner::Scope scope(runner_, window);
  const int total = static_cast<int>(rows.size());
  // Asked before any request: a No must cost the catalogue nothing.
  if (action == RouteAction::Open && total > kMostPagesUnasked &&
      !window.AskYesNo(status::ConfirmOpenPages(total))) {
    window.SetStatusText(status::Cancelled());
    return;
  }
  using End = RequestRunner::End;
  if (runner_.Begin(window, status::FetchingAddresses(0, total)) != End::Done) return;
  std::vector<Text> ids;
  ids.reserve(rows.size());
  for (const int row : rows) ids.push_back(rows_.Id(row));
  // As many in flight as the alive limit leaves room for, at most four.
  const auto batch = StartDetailBatch(catalogue_, std::move(ids),
                                      runner_.BatchRoom(kMostDetailsInFlight), runner_.Alive());
  const End end = runner_.AwaitBatch(window, batch, [total](int ended) {
    return status::FetchingAddresses(ended, total);
  });
  if (end == End::Closing) return;
  if (end == End::Cancelled) {
    window.SetStatusText(status::Cancelled());
    return;
  }

  // Summed up in list order; one row's failure never stops the others.
  std::vector<Text> urls;
  std::vector<int> urlRows;
  int noLink = 0;
  int failed = 0;
  const std::vector<DetailAnswer> answers = batch->TakeAnswers();
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const DetailAnswer& answer = answers[i];
    if (status::Usable(answer.status)) KeepFetched(rows_.Id(rows[i]), answer);
    switch (OutcomeOf(answer, route)) {
      case RouteOutcome::Failed:
      case RouteOutcome::BadAddress:
        ++failed;
        break;
      case RouteOutcome::NoLink:
        ++noLink;
        break;
      case RouteOutcome::Address:
        urls.push_back(answer.Link(route).url);
        urlRows.push_back(rows[i]);
        break;
    }
  }
  if (action == RouteAction::Copy) {
    Text lines;
    for (const Text& url : urls) lines += url + "\n";
    Text unsaved;
    if (!lines.empty()) {
      window.CopyToClipboard(lines);
      unsaved = RememberOpened(window, urlRows);
    }
    window.SetStatusText(status::CopiedAddresses(static_cast<int>(urls.size())) +
                         status::RoutesTail(noLink, failed) + unsaved);
    return;
  }
  int opened = 0;
  std::vector<int> openedRows;
  for (std::size_t i = 0; i < urls.size(); ++i) {
    if (OpenChecked(window, urls[i])) {
      ++opened;
      openedRows.push_back(urlRows[i]);
    } else {
      ++failed;
    }
  }
  const Text unsaved = RememberOpened(window, openedRows);
  window.SetStatusText(status::OpenedPages(opened) + status::RoutesTail(noLink, failed) + unsaved);
}

bool Commands::OnEscapePressed(MainWindow& window) {
  return runner_.Admit(window, RequestRunner::Event::Escape) == RequestRunner::Verdict::Cancelled;
}

bool Commands::OnCloseRequested(MainWindow& window) {
  return runner_.Admit(window, RequestRunner::Event::Close) == RequestRunner::Verdict::Run;
}

}  // namespace ktv
