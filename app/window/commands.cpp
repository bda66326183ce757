// The commands behind the window: start-up check, search and scraping of the
// results page, the download routes, and the requests in flight.
//
// A request runs on a thread of its own while the window keeps answering
// (MainWindow::RunAside, a nested message loop in the front-ends), so each
// command stays one straight piece of code. Handlers that arrive meanwhile
// (the button, Esc, Enter, closing) only cancel the request or note what to
// do next; no second command starts while one runs. While the catalogue's
// pause holds the request, the wait aside comes back each second, so the
// status line can count it down.
#include "app/window/commands.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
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

using Clock = std::chrono::steady_clock;
// How long a wait aside blocks before it looks at the catalogue's pause again.
constexpr std::chrono::milliseconds kHoldLook{100};

// A request's end, as a wait aside sees it.
class Ending {
 public:
  void Set() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      ended_ = true;
    }
    changed_.notify_all();
  }
  bool Ended() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return ended_;
  }
  bool WaitFor(Clock::duration most) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, most, [this] { return ended_; });
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool ended_ = false;
};

// On the aside thread: blocks until `over` (given how long it may block)
// says the work has ended, true, or the pause shows another number of
// seconds than `shown`, false.
bool WaitForEndOrTick(const CatalogueHold& hold, int shown,
                      const std::function<bool(Clock::duration)>& over) {
  while (hold.SecondsLeft() == shown) {
    if (over(kHoldLook)) return true;
  }
  return false;
}

}  // namespace

Text PromoSiteUrl() { return Text(KTVFINDER_PROMO_URL); }

Commands::Commands(const Catalogue& catalogue, RecentSearches recent)
    : recent_(std::move(recent)),
      activity_(std::make_unique<Activity>()),
      alive_(std::make_shared<std::atomic<int>>(0)) {
  SetCatalogue(catalogue);
}

Commands::~Commands() = default;

const Catalogue& Commands::catalogue() const { return catalogue_; }

void Commands::SetCatalogue(const Catalogue& catalogue) {
  catalogue_ = catalogue;
  // The countdown reads the pause the requests share.
  if (!catalogue_.hold) catalogue_.hold = std::make_shared<CatalogueHold>();
}

// One wait aside, `first` run first on its thread: back when `over` says the
// work has ended (true), when the window stops waiting, or when the
// catalogue's pause shows another number of seconds than `shown`. The status
// line then counts the pause down, or says `saying` again once it has passed.
bool Commands::AwaitAside(MainWindow& window, const Text& saying, int& shown,
                          std::function<bool(Clock::duration)> over, std::function<void()> first) {
  auto ended = std::make_shared<std::atomic<bool>>(false);
  window.RunAside([hold = catalogue_.hold, shown, over = std::move(over), first = std::move(first),
                   ended] {
    if (first) first();
    ended->store(WaitForEndOrTick(*hold, shown, over));
  });
  if (ended->load()) return true;
  const int left = catalogue_.hold->SecondsLeft();
  if (left != shown && !activity_->closing) {
    window.SetStatusText(left > 0 ? status::BusyRetrying(left) : saying);
    shown = left;
  }
  return false;
}

// Runs `work` aside while the window answers and `saying` is on the status
// line. The work gets the request's cancel and writes only into what it owns
// (captured by value). False when the request was cancelled or the window is
// closing: whatever it produced is then dropped.
template <class Work>
bool Commands::RunRequest(MainWindow& window, const Text& saying, Work work) {
  auto cancel = std::make_shared<RequestCancel>();
  auto ending = std::make_shared<Ending>();
  activity_->cancel = [cancel] { cancel->Cancel(); };
  ++*alive_;
  // The request gets a thread of its own (a spare one), started by the first wait aside:
  // the waits come back each second of a pause, the request goes on. Work
  // the window hands aside but has not begun (a transport that holds it)
  // starts no request until it begins.
  std::function<void()> start = [cancel, ending, alive = alive_, threads = threads_,
                                 work = std::move(work)] {
    threads->Run([cancel, ending, alive, work] {
      work(*cancel);
      ending->Set();
      --*alive;
    });
  };
  const auto over = [ending](Clock::duration most) { return ending->WaitFor(most); };
  int shown = 0;
  while (!AwaitAside(window, saying, shown, over, std::exchange(start, nullptr)) &&
         !cancel->Cancelled() && !activity_->closing) {
  }
  activity_->cancel = nullptr;
  return ending->Ended() && !cancel->Cancelled() && !activity_->closing;
}

// Before a command adds `needed` requests: while that would make more than
// kMostRequestsAlive, the window waits (answering) for earlier ones to let
// go, then says `resumed` again. False when the wait was cancelled or the
// window is closing.
bool Commands::WaitForRoom(MainWindow& window, int needed, const Text& resumed) {
  if (alive_->load() + needed <= kMostRequestsAlive) return true;
  window.SetStatusText(status::WaitingForRequests());
  auto stop = std::make_shared<std::atomic<bool>>(false);
  activity_->cancel = [stop] { stop->store(true); };
  while (alive_->load() + needed > kMostRequestsAlive && !stop->load() && !activity_->closing) {
    window.RunAside([stop, alive = alive_, needed] {
      while (alive->load() + needed > kMostRequestsAlive && !stop->load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
  }
  activity_->cancel = nullptr;
  if (stop->load() || activity_->closing) return false;
  window.SetStatusText(resumed);
  return true;
}

void Commands::CancelRequest(MainWindow& window) {
  if (!activity_->cancel) return;
  activity_->cancel();
  // The transfer usually ends at once; where the transport cannot end a
  // blocked call (Wine), the window does not wait for it.
  window.StopWaiting();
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

void Commands::ScrapeResults(MainWindow& window, Text page) {
  results_ = SearchResults(std::move(page));
  ShowPlainResults(window);
}

// The titles go to the list (which keeps its own), each opened song's marked.
void Commands::ShowPlainResults(MainWindow& window) {
  rowTitle_.clear();
  std::vector<Text> titles = results_.ReleaseTitles();
  if (opened_.Count() > 0) {
    for (int row = 0; row < static_cast<int>(titles.size()); ++row) {
      if (opened_.Contains(results_.Id(row))) {
        titles[static_cast<std::size_t>(row)] = Text(ui::kOpenedMark) + titles[static_cast<std::size_t>(row)];
      }
    }
  }
  window.SetRows(std::move(titles));
}

void Commands::ClearResults(MainWindow& window) {
  window.DeleteAllRows();
  results_ = SearchResults();  // no rows, no pieces
  rowTitle_.clear();
}

void Commands::OnSearchClicked(MainWindow& window) {
  if (activity_->cancel) {  // the button reads "取消" meanwhile
    CancelRequest(window);
    return;
  }
  if (!activity_->command) SearchCatalogue(window);
}

void Commands::OnSearchEntered(MainWindow& window) {
  if (activity_->cancel && activity_->searching) {
    activity_->searchAgain = true;
    CancelRequest(window);
    return;
  }
  if (!activity_->command) SearchCatalogue(window);
}

void Commands::SearchCatalogue(MainWindow& window) {
  if (activity_->command) return;
  if (!pastedList_.empty()) {
    if (window.SearchText() == pastedListText_) {
      list_.clear();
      std::vector<std::size_t> every;
      for (std::size_t i = 0; i < pastedList_.size(); ++i) {
        every.push_back(list_.size());
        ListTitle entry{pastedList_[i]};
        if (i < pastedTyped_.size()) entry.typed = pastedTyped_[i];
        list_.push_back(std::move(entry));
      }
      SearchList(window, every);
      return;
    }
    pastedList_.clear();  // the box was typed over: one title again
  }
  const Scope scope(*this, window);
  do {
    activity_->searchAgain = false;
    ClearResults(window);
    list_.clear();
    const Text title = window.SearchText();
    const Utf8 typed = window.SearchTextUtf8();
    searched_ = title;
    recent_.Add(title);
    window.SetStatusText(status::Searching(title));
    activity_->searching = true;
    if (!WaitForRoom(window, 1, status::Searching(title))) {
      activity_->searching = false;
      if (activity_->closing) return;
      window.SetStatusText(status::Cancelled());
      continue;
    }

    auto answer = std::make_shared<SearchAnswer>();
    // The page is decoded and cut up on the request's thread too: the
    // window's thread only fills the list.
    const bool finished =
        RunRequest(window, status::Searching(title),
                   [answer, catalogue = catalogue_, typed, forgiving = forgiving_](RequestCancel& cancel) {
                     *answer = SearchForgiving(catalogue, typed, forgiving, cancel);
                   });
    activity_->searching = false;
    if (activity_->closing) return;

    if (!finished) {
      window.SetStatusText(status::Cancelled());
    } else if (!status::Usable(answer->status)) {
      window.SetStatusText(status::SearchFailed(answer->status));
    } else {
      results_ = std::move(answer->results);
      const int rows = static_cast<int>(results_.RowsFound());
      const int listed = results_.RowCount();
      ShowPlainResults(window);
      const Text asked =
          answer->searched.empty() ? Text() : status::SearchedAs(title, Utf8ToAnsi(answer->searched));
      window.SetStatusText(rows == 0        ? status::NoResults(title)
                           : rows > listed ? asked + status::FoundMore(rows, listed)
                                           : asked + status::Found(rows));
    }
  } while (activity_->searchAgain);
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
  if (activity_->command) return;  // no menu over a request that runs
  if (window.SelectedRow() == -1) {
    window.SetDownloadMenuEnabled(false);
    return;
  }
  window.SetDownloadMenuEnabled(true);
  switch (window.PopupDownloadMenu(place)) {
    case MenuChoice::NetDisk:
      OnNetDiskRouteSelected(window);
      break;
    case MenuChoice::Line2:
      OnLine2RouteSelected(window);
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

void Commands::OnNetDiskRouteSelected(MainWindow& window) {
  FollowDownloadRoute(window, RouteKind::NetDisk, RouteAction::Open);
}

void Commands::OnLine2RouteSelected(MainWindow& window) {
  FollowDownloadRoute(window, RouteKind::Line2, RouteAction::Open);
}

void Commands::FollowDownloadRoute(MainWindow& window, RouteKind route, RouteAction action) {
  if (activity_->command) return;
  const std::vector<int> rows = window.SelectedRows();
  if (rows.empty()) return;
  if (rows.size() == 1 && action == RouteAction::Open) {
    FollowOneRoute(window, route, rows.front());
  } else {
    FollowManyRoutes(window, route, action, rows);
  }
}

void Commands::FollowOneRoute(MainWindow& window, RouteKind route, int row) {
  const Scope scope(*this, window);
  const Text id = results_.Id(row);
  window.SetStatusText(status::Opening());
  if (!WaitForRoom(window, 1, status::Opening())) {
    if (!activity_->closing) window.SetStatusText(status::Cancelled());
    return;
  }

  auto answer = std::make_shared<DetailAnswer>();
  const bool finished =
      RunRequest(window, status::Opening(), [answer, catalogue = catalogue_, id](RequestCancel& cancel) {
        *answer = FetchDetail(catalogue, id, cancel);
      });
  if (activity_->closing) return;

  if (!finished) {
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
  const Scope scope(*this, window);
  const int total = static_cast<int>(rows.size());
  // Asked before any request: a No must cost the catalogue nothing.
  if (action == RouteAction::Open && total > kMostPagesUnasked &&
      !window.AskYesNo(status::ConfirmOpenPages(total))) {
    window.SetStatusText(status::Cancelled());
    return;
  }
  window.SetStatusText(status::FetchingAddresses(0, total));
  if (!WaitForRoom(window, 1, status::FetchingAddresses(0, total))) {
    if (!activity_->closing) window.SetStatusText(status::Cancelled());
    return;
  }
  std::vector<Text> ids;
  ids.reserve(rows.size());
  for (const int row : rows) ids.push_back(results_.Id(row));
  // As many in flight as the alive limit leaves room for, at most four.
  const int room = kMostRequestsAlive - alive_->load();
  const auto batch = StartDetailBatch(catalogue_, std::move(ids),
                                        std::min(kMostDetailsInFlight, room), alive_);
  activity_->cancel = [batch] { batch->Cancel(); };
  std::size_t ended = 0;
  int shown = 0;
  while (ended < batch->Size() && !batch->Cancelled() && !activity_->closing) {
    const Text saying = status::FetchingAddresses(static_cast<int>(ended), total);
    AwaitAside(window, saying, shown, [batch, ended](Clock::duration most) {
      return batch->WaitPast(ended, most) > ended || batch->Cancelled();
    });
    const std::size_t now = batch->Ended();
    // The countdown stays until the pause has passed.
    if (now != ended && shown == 0 && !batch->Cancelled() && now < batch->Size()) {
      window.SetStatusText(status::FetchingAddresses(static_cast<int>(now), total));
    }
    ended = now;
  }
  activity_->cancel = nullptr;
  if (activity_->closing) return;
  if (batch->Cancelled()) {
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
    if (status::Usable(answer.status)) KeepFetched(results_.Id(rows[i]), answer);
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
  if (!activity_->cancel) return false;
  activity_->searchAgain = false;
  CancelRequest(window);
  return true;
}

bool Commands::OnCloseRequested(MainWindow& window) {
  if (!activity_->command) return true;
  activity_->closing = true;
  closePending_ = true;
  CancelRequest(window);
  return false;
}

bool Commands::CloseDue() {
  if (!closePending_ || activity_->command) return false;
  closePending_ = false;
  return true;
}

bool Commands::CommandRunning() const { return activity_->command; }

bool Commands::RequestsStillRunning() const { return alive_->load() > 0; }

int Commands::RequestsAlive() const { return alive_->load(); }


}  // namespace ktv
