// One synchronous HTTP(S) request through the transport in web/inet.h.
#pragma once

#include "text/text.h"
#include "web/request_status.h"

namespace ktv {

// Method indexes: 0 GET, 1 POST, 2 HEAD, 3 PUT, 4 OPTIONS, 5 DELETE, 6 TRACE,
// 7 CONNECT; anything else counts as GET.
struct WebRequestOptions {
  int method = 0;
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
  // Lets another thread end the request; a cancelled request returns an
  // empty answer and touches no out parameter but `status`.
  class RequestCancel* cancel = nullptr;
};

// The response body; empty when no request could be made, in which case no
// out parameter is touched.
Bytes WebRequest(const Text& url, const WebRequestOptions& options = {});

}  // namespace ktv
