// The catalogue's two requests, made without a window, and the batch of
// detail pages behind the routes of many rows and the command line.
#include "app/catalogue/catalogue_client.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>
#include <utility>

#include "app/catalogue/catalogue.h"
#include "app/words/status_texts.h"
#include "app/words/ui_texts.h"
#include "app/catalogue/web_address.h"
#include "text/percent.h"
#include "web/field_list.h"
#include "web/request_cancel.h"
#include "web/retry_after.h"
#include "web/web_request.h"

namespace ktv {
namespace {

// Both the search and the routes send the one User-Agent line of a FieldList.
Text BrowserHeaderText() {
  FieldList fields;
  fields.Add("User-Agent", kBrowserAgent);
  Text headers = fields.ToHeaderText();
  fields.Release();
  return headers;
}

// A 2xx answer with nothing in it is no page at all: it must not read as a
// page that holds no rows or no link.
void RefuseEmptyAnswer(RequestStatus& status, const Bytes& body) {
  if (status.outcome == RequestOutcome::Answered && status.httpStatus >= 200 &&
      status.httpStatus < 300 && body.empty()) {
    status.outcome = RequestOutcome::EmptyAnswer;
  }
}

std::int64_t UnixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

RequestStatus Busy(int httpStatus, std::int64_t retryAfter) {
  RequestStatus status;
  status.outcome = RequestOutcome::Busy;
  status.httpStatus = httpStatus;
  status.retryAfter = static_cast<int>(retryAfter);
  return status;
}

// One request to the catalogue as a considerate client: it waits out the
// pause the catalogue asked for, and a "slow down" (429, 503) is answered by
// waiting as asked, or 1, 2, then 4 s, and asking again. The pause holds every
// request to the catalogue, so the others do not press on meanwhile.
Bytes AskCatalogue(const Catalogue& catalogue, const Text& url, WebRequestOptions options,
                   RequestCancel& cancel, RequestStatus& status) {
  CatalogueHold own;
  CatalogueHold& hold = catalogue.hold ? *catalogue.hold : own;
  Text headers;
  options.receivedHeaders = &headers;
  options.status = &status;
  options.cancel = &cancel;
  for (int retry = 0;; ++retry) {
    const CatalogueHold::Waited waited = hold.WaitOut(cancel);
    if (waited.end == CatalogueHold::Waited::End::Cancelled) {
      status = {RequestOutcome::Cancelled};
      return {};
    }
    if (waited.end == CatalogueHold::Waited::End::TooLong) {
      status = Busy(waited.httpStatus, waited.seconds);
      return {};
    }
    Bytes body = WebRequest(url, options);
    if (status.outcome != RequestOutcome::Answered ||
        (status.httpStatus != 429 && status.httpStatus != 503)) {
      return body;
    }
    const std::optional<std::int64_t> asked = RetryAfterIn(headers.view(), UnixNow());
    const std::int64_t wait = asked.value_or(std::int64_t{1} << retry);
    hold.HoldFor(std::chrono::seconds(wait), status.httpStatus);
    if (retry == kMostRetries || std::chrono::seconds(wait) > kMostRetryWait) {
      status = Busy(status.httpStatus, asked.value_or(-1));
      return {};
    }
  }
}

}  // namespace

RouteOutcome OutcomeOf(const DetailAnswer& answer, RouteKind route) {
  if (!status::Usable(answer.status)) return RouteOutcome::Failed;
  switch (answer.Link(route).kind) {
    case RouteLink::Kind::Url:
      return RouteOutcome::Address;
    case RouteLink::Kind::Invalid:
      return RouteOutcome::BadAddress;
    case RouteLink::Kind::None:
      break;
  }
  return RouteOutcome::NoLink;
}

Text RouteName(RouteKind route) {
  return route == RouteKind::NetDisk ? ui::kNetDiskRoute : ui::kLine2Route;
}

SearchAnswer SearchFor(const Catalogue& catalogue, const Text& title, RequestCancel& cancel) {
  SearchAnswer answer;
  const Text body = Text("ktv=") + PercentEncode(title, false, /*utf8=*/true);
  Bytes bytes = AskCatalogue(catalogue, catalogue.searchUrl,
                             {.method = kMethodPost, .postText = body,
                              .headers = BrowserHeaderText(), .proxy = catalogue.proxy,
                              .maxBody = kMostResultsPageBytes,
                              .cookieJar = catalogue.cookies.get()},
                             cancel, answer.status);
  RefuseEmptyAnswer(answer.status, bytes);
  if (status::Usable(answer.status)) answer.results = SearchResults(AnswerToPage(std::move(bytes)));
  return answer;
}

DetailAnswer FetchDetail(const Catalogue& catalogue, const Text& id, RequestCancel& cancel) {
  DetailAnswer answer;
  Bytes bytes = AskCatalogue(catalogue, catalogue.detailPrefix + IdForRequest(id),
                             {.method = kMethodPost, .headers = BrowserHeaderText(),
                              .proxy = catalogue.proxy, .maxBody = kMostDetailPageBytes,
                              .cookieJar = catalogue.cookies.get()},
                             cancel, answer.status);
  RefuseEmptyAnswer(answer.status, bytes);
  if (status::Usable(answer.status)) {
    const Text page = AnswerToPage(std::move(bytes));
    answer.netDisk = FindRouteLink(page, kNetDiskMarker, "https:");
    answer.line2 = FindRouteLink(page, kLine2Marker, "http:");
  }
  return answer;
}

DetailBatch::DetailBatch(const Catalogue& catalogue, std::vector<Text> ids)
    : catalogue_(std::make_unique<Catalogue>(catalogue)),
      ids_(std::move(ids)),
      answers_(ids_.size()) {
  // A pause one row's answer asks for holds the batch's other rows too.
  if (!catalogue_->hold) catalogue_->hold = std::make_shared<CatalogueHold>();
}

DetailBatch::~DetailBatch() = default;

std::shared_ptr<DetailBatch> DetailBatch::Start(const Catalogue& catalogue, std::vector<Text> ids,
                                                int inFlight, AliveCount alive) {
  auto batch = std::make_shared<DetailBatch>(catalogue, std::move(ids));
  const std::size_t workers =
      std::min(batch->ids_.size(), static_cast<std::size_t>(inFlight < 1 ? 1 : inFlight));
  for (std::size_t w = 0; w < workers; ++w) {
    ++*alive;
    // Detached: a worker whose request the transport holds after a cancel
    // runs on to its end by itself, owning what it touches.
    std::thread([batch, alive] {
      batch->Work();
      --*alive;
    }).detach();
  }
  return batch;
}

void DetailBatch::Work() {
  while (true) {
    std::size_t index = 0;
    auto cancel = std::make_shared<RequestCancel>();
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (cancelled_ || next_ >= ids_.size()) return;
      index = next_++;
      running_.push_back(cancel);
    }
    DetailAnswer answer = FetchDetail(*catalogue_, ids_[index], *cancel);
    const std::lock_guard<std::mutex> lock(mutex_);
    std::erase(running_, cancel);
    answers_[index] = std::move(answer);
    ++ended_;
    changed_.notify_all();
  }
}

void DetailBatch::Cancel() {
  const std::lock_guard<std::mutex> lock(mutex_);
  cancelled_ = true;
  for (const auto& cancel : running_) cancel->Cancel();
  changed_.notify_all();
}

bool DetailBatch::Cancelled() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return cancelled_;
}

std::size_t DetailBatch::Ended() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return ended_;
}

std::size_t DetailBatch::WaitPast(std::size_t ended) const {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return ended_ > ended || ended_ >= ids_.size() || cancelled_; });
  return ended_;
}

std::size_t DetailBatch::WaitPast(std::size_t ended, std::chrono::steady_clock::duration most) const {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, most,
                    [&] { return ended_ > ended || ended_ >= ids_.size() || cancelled_; });
  return ended_;
}

std::vector<DetailAnswer> DetailBatch::Answers() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return answers_;
}

}  // namespace ktv
