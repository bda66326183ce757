// Why a WebRequest gave the answer it gave: the caller may ask for it, so a
// failure is never mistaken for an empty answer.
#pragma once

#include <cstdint>

#include "web/inet.h"

namespace ktv {

enum class RequestOutcome {
  Answered,           // a response arrived; see httpStatus
  Cancelled,          // RequestCancel::Cancel() ended it
  TimedOut,           // no connection or no data within the time-outs
  ConnectionRefused,  // nothing listens at the host and port
  HostNotFound,       // the name does not resolve
  TlsFailed,          // the secure connection could not be set up
  ConnectionLost,     // the connection broke off before the answer ended
  UnsafeInput,        // the URL or header text would have split a line
  TooLarge,           // the body grew past the caller's limit; the transfer was cut
  TooManyRedirects,   // the redirects went on past the hop limit
  BadRedirect,        // a redirect with no Location, or to a scheme other than http/https
  EmptyAnswer,        // a 2xx answer with no body where the caller needs one (set by callers)
  Busy,               // 429 or 503 past the retries, or asking too long a wait (set by callers)
  Failed,             // anything else; see error
  InsecureRedirect,   // a redirect from https to http, refused; httpStatus is the 3xx
  ProxyLogin,         // a proxy asked for a login (407), which the tool cannot give
};

struct RequestStatus {
  RequestOutcome outcome = RequestOutcome::Failed;
  int httpStatus = 0;       // the final response's status code, 0 when none came
  std::uint32_t error = 0;  // the transport's error code when it failed
  int retryAfter = -1;      // Busy: the seconds the server asked to wait, -1 when it named none
};

// Whether a TlsFailed request was refused for the server's certificate
// (untrusted, for another name, out of date, revoked or otherwise invalid)
// rather than for the secure connection itself.
inline bool CertificateRefused(const RequestStatus& status) {
  if (status.outcome != RequestOutcome::TlsFailed) return false;
  switch (status.error) {
    case inet::kErrorInternetSecCertDateInvalid:
    case inet::kErrorInternetSecCertCnInvalid:
    case inet::kErrorInternetInvalidCa:
    case inet::kErrorInternetSecCertError:
    case inet::kErrorInternetSecCertRevoked:
      return true;
    default:
      return false;
  }
}

}  // namespace ktv
