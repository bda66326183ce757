// One synchronous HTTP(S) request through the transport in web/inet.h.
#pragma once

#include <cstddef>

#include "text/text.h"
#include "web/request_status.h"

namespace ktv {

// Method indexes of WebRequestOptions::method; anything else counts as GET.
inline constexpr int kMethodGet = 0, kMethodPost = 1, kMethodHead = 2, kMethodPut = 3,
                     kMethodOptions = 4, kMethodDelete = 5, kMethodTrace = 6,
                     kMethodConnect = 7;

// The User-Agent sent when the caller's headers name none.
inline constexpr char kDefaultAgent[] = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";

struct WebRequestOptions {
  int method = kMethodGet;
  Text postText;
  // In/out. nullptr means "not supplied", which is not the same as a supplied
  // empty text: supplying any cookies turns off the transport's cookie store.
  Text* cookies = nullptr;
  Text* receivedCookies = nullptr;  // out
  Text headers;
  Text* receivedHeaders = nullptr;  // out
  bool noRedirect = false;
  Bytes* postBytes = nullptr;  // in/out
  Text proxy;
  bool mergeCookies = true;
  bool completeHeaders = true;
  bool normalizeHeaders = true;
  RequestStatus* status = nullptr;  // out: why the answer is what it is
  // Most body bytes wanted (0: no limit). A longer body is not read on: the
  // transfer is cut, the answer is empty and the status says TooLarge.
  std::size_t maxBody = 0;
  // Lets another thread end the request; a cancelled request returns an
  // empty answer and touches no out parameter but `status`.
  class RequestCancel* cancel = nullptr;
};

// The response body; empty when no request could be made, in which case no
// out parameter is touched.
Bytes WebRequest(const Text& url, const WebRequestOptions& options = {});

}  // namespace ktv
