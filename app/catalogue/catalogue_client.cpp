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
#include "app/catalogue/forgiving_search.h"
#include "app/words/status_texts.h"
#include "app/words/ui_texts.h"
#include "app/catalogue/web_address.h"
#include "text/charset.h"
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
  return SearchFor(catalogue, Utf8Of(title), cancel);
}

SearchAnswer SearchFor(const Catalogue& catalogue, const Utf8& title, RequestCancel& cancel) {
  SearchAnswer answer;
  const Text body = Text("ktv=") + PercentEncode(title);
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

std::shared_ptr<DetailBatch> StartDetailBatch(const Catalogue& catalogue, std::vector<Text> ids,
                                              int inFlight, AliveCount alive) {
  return DetailBatch::Start(catalogue, std::move(ids), inFlight, std::move(alive), FetchDetail);
}

std::shared_ptr<SearchBatch> StartSearchBatch(const Catalogue& catalogue, std::vector<Utf8> titles,
                                              int inFlight, AliveCount alive, bool forgiving) {
  return SearchBatch::Start(
      catalogue, std::move(titles), inFlight, std::move(alive),
      [forgiving](const Catalogue& at, const Utf8& title, RequestCancel& cancel) {
        return SearchForgiving(at, title, forgiving, cancel);
      });
}

}  // namespace ktv
