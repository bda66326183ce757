// Status line texts, built from the entries of the text table.
#include "app/words/status_texts.h"

#include <string>

#include "app/words/ui_texts.h"

namespace ktv::status {
namespace {

// Decimal digits from std::to_string, with a minus sign for negatives.
Text Number(long long n) { return Text(std::to_string(n).c_str()); }

// The hint is filled with the cancel button's own label, so its wording follows that entry.
Text StopHint() { return ui::Fill(ui::kStopHint, ui::kCancelButton); }

// Most outcomes map to one fixed entry; the HTTP-based ones carry the status number, and a plain
// failure carries the error code.
Text Reason(const RequestStatus& why) {
  switch (why.outcome) {
    case RequestOutcome::Answered:
      return ui::Fill(ui::kHttpError, Number(why.httpStatus));
    case RequestOutcome::Cancelled:
      return ui::kCancelled;
    case RequestOutcome::TimedOut:
      return ui::kTimedOut;
    case RequestOutcome::ConnectionRefused:
      return ui::kRefused;
    case RequestOutcome::HostNotFound:
      return ui::kHostNotFound;
    case RequestOutcome::TlsFailed:
      // When the certificate was refused, kBadCertificate is appended after the TLS text;
      // otherwise the TLS text stands alone.
      return CertificateRefused(why) ? Text(ui::kTls) + ui::kBadCertificate : Text(ui::kTls);
    case RequestOutcome::ConnectionLost:
      return ui::kLost;
    case RequestOutcome::UnsafeInput:
      return ui::kUnsafe;
    case RequestOutcome::TooLarge:
      return ui::kTooLarge;
    case RequestOutcome::TooManyRedirects:
      return ui::kTooManyRedirects;
    case RequestOutcome::BadRedirect:
      return ui::Fill(ui::kBadRedirect, Number(why.httpStatus));
    case RequestOutcome::EmptyAnswer:
      return ui::Fill(ui::kEmptyAnswer, Number(why.httpStatus));
    case RequestOutcome::InsecureRedirect:
      return ui::kInsecureRedirect;
    case RequestOutcome::ProxyLogin:
      return ui::kProxyLogin;
    case RequestOutcome::Busy:
      // A retryAfter below zero means no wait was given, so only the status shows. For example,
      // 503 with retryAfter 30 fills both numbers into kBusyWait.
      return why.retryAfter < 0
                 ? ui::Fill(ui::kBusy, Number(why.httpStatus))
                 : ui::Fill(ui::kBusyWait, Number(why.httpStatus), Number(why.retryAfter));
    // Failed, and any outcome no case names, leaves the switch and gets the generic text with
    // `why.error`.
    case RequestOutcome::Failed:
      break;
  }
  return ui::Fill(ui::kOtherError, Number(why.error));
}

}  // namespace

// Texts shown while the work can still be cancelled end with the stop hint: Searching, Opening,
// FetchingAddresses, WaitingForRequests, BusyRetrying and ListSearching. Results and notes have no
// hint.
Text Searching(const Text& title) { return ui::Fill(ui::kSearching, title) + StopHint(); }
Text Found(int rows) { return ui::Fill(ui::kFound, Number(rows)); }
// For 250 rows of which 200 are listed, this gives the Found text for 250, then the listed-only
// part for 200.
Text FoundMore(int rows, int listed) {
  return Found(rows) + ui::Fill(ui::kListedOnly, Number(listed));
}
Text NoResults(const Text& title) { return ui::Fill(ui::kNoResults, title); }
Text SearchedAs(const Text& title, const Text& searched) {
  return ui::Fill(ui::kSearchedAs, title, searched);
}
Text SearchedAsNote(const Text& title, const Text& searched) {
  return ui::Fill(ui::kSearchedAsNote, title, searched);
}
Text SearchFailed(const RequestStatus& why) { return ui::Fill(ui::kSearchFailed, Reason(why)); }
Text Cancelled() { return ui::kCancelled; }
Text Opening() { return Text(ui::kOpening) + StopHint(); }
Text OpenFailed(const RequestStatus& why) { return ui::Fill(ui::kOpenFailed, Reason(why)); }
Text Opened() { return ui::kOpened; }
Text NoLink(const Text& routeName) { return ui::Fill(ui::kNoLink, routeName); }
Text BadAddress() { return ui::kBadAddress; }
Text NoBrowser(const Text& url) { return ui::Fill(ui::kNoBrowser, url); }

Text FetchingAddresses(int ended, int total) {
  return ui::Fill(ui::kFetching, Number(ended), Number(total)) + StopHint();
}
Text OpenedPages(int opened) { return ui::Fill(ui::kOpenedPages, Number(opened)); }
Text CopiedAddresses(int copied) { return ui::Fill(ui::kCopiedAddresses, Number(copied)); }
// The result is empty when both counts are zero. Each part appears only for a positive count, the
// no-link part first.
Text RoutesTail(int noLink, int failed) {
  Text tail;
  if (noLink > 0) tail += ui::Fill(ui::kNoLinkRows, Number(noLink));
  if (failed > 0) tail += ui::Fill(ui::kFailedRows, Number(failed));
  return tail;
}
Text ConfirmOpenPages(int pages) { return ui::Fill(ui::kConfirmOpenPages, Number(pages)); }
Text WaitingForRequests() { return Text(ui::kWaiting) + StopHint(); }
Text BusyRetrying(int seconds) { return ui::Fill(ui::kBusyRetry, Number(seconds)) + StopHint(); }
// This is the note form of BusyRetrying, with no stop hint, for a wait that is no longer being
// counted down live.
Text BusyRetryNote(int seconds) { return ui::Fill(ui::kBusyRetryNote, Number(seconds)); }
Text RowFailed(const Text& id, const RequestStatus& why) {
  return ui::Fill(ui::kRowFailed, id, Reason(why));
}
Text ListTitleFailed(const Text& title, const RequestStatus& why) {
  return ui::Fill(ui::kListTitleFailed, title, Reason(why));
}
Text RowBadAddress(const Text& id, const Text& routeName) {
  return ui::Fill(ui::kRowBadAddress, id, routeName);
}

// Only a request that was answered with HTTP below 400 counts. A 404 is not usable, and neither is
// a timeout, whatever httpStatus it holds.
bool Usable(const RequestStatus& status) {
  return status.outcome == RequestOutcome::Answered && status.httpStatus < 400;
}

// The button is named by its own text entry, so the instruction matches the button's label.
Text ListReady(int titles) { return ui::Fill(ui::kListReady, Number(titles), ui::kSearchButton); }
Text ListSearching(int ended, int total) {
  return ui::Fill(ui::kListSearching, Number(ended), Number(total)) + StopHint();
}
// The titles and found counts always show; each further part shows only when its count is
// positive, in the order rewritten, not found, failed, unsearched. For example, (10, 7, 3, 0, 0,
// 0) gives the sum plus the not-found part only.
Text ListSum(int titles, int found, int notFound, int failed, int unsearched, int rewritten) {
  Text sum = ui::Fill(ui::kListSum, Number(titles), Number(found));
  if (rewritten > 0) sum += ui::Fill(ui::kListRewritten, Number(rewritten));
  if (notFound > 0) sum += ui::Fill(ui::kListNotFound, Number(notFound));
  if (failed > 0) sum += ui::Fill(ui::kListFailed, Number(failed));
  if (unsearched > 0) sum += ui::Fill(ui::kListUnsearched, Number(unsearched));
  return sum;
}
// The not-asked part is added only when some titles were never sent.
Text CatalogueDown(const RequestStatus& why, int unasked) {
  Text said = ui::Fill(ui::kCatalogueDown, Reason(why));
  if (unasked > 0) said += ui::Fill(ui::kListNotAsked, Number(unasked));
  return said;
}
// The inner sum is built with its unsearched count at zero; the unasked titles are told by the
// not-asked part instead. The down reason and that sum then fill kListDownSum together.
Text ListSumDown(const RequestStatus& why, int titles, int found, int notFound, int failed,
                 int unasked) {
  Text sum = ListSum(titles, found, notFound, failed, 0);
  if (unasked > 0) sum += ui::Fill(ui::kListNotAsked, Number(unasked));
  return ui::Fill(ui::kListDownSum, ui::Fill(ui::kCatalogueDown, Reason(why)), sum);
}
// Lines a read list left out are told by count, with separate texts for lines too long and for
// unreadable ones.
Text ListSkippedLong(int lines) { return ui::Fill(ui::kListSkippedLong, Number(lines)); }
Text ListSkippedUnreadable(int lines) {
  return ui::Fill(ui::kListSkippedUnreadable, Number(lines));
}
Text ListTooLarge(int megabytes) { return ui::Fill(ui::kListTooLarge, Number(megabytes)); }
Text ListNotText() { return ui::kListNotText; }
Text ListTooMany(int most) { return ui::Fill(ui::kListTooMany, Number(most)); }
Text ListNoTitles() { return ui::kListNoTitles; }
Text ListUnreadable(const Text& path) { return ui::Fill(ui::kListUnreadable, path); }
Text CopiedNotFound(int titles) { return ui::Fill(ui::kCopiedNotFound, Number(titles)); }
Text SelectedNotOpened(int rows) { return ui::Fill(ui::kSelectedNotOpened, Number(rows)); }
Text Exported(int rows, const Text& path) { return ui::Fill(ui::kExported, Number(rows), path); }
Text ExportFailed(const Text& why) { return ui::Fill(ui::kExportFailed, why); }
Text OpenedNotSaved(const Text& why) { return ui::Fill(ui::kOpenedNotSaved, why); }
Text SettingNotSaved(const Text& why) { return ui::Fill(ui::kSettingNotSaved, why); }

}  // namespace ktv::status
