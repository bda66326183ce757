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
  // The cookies to send and keep. With a jar the transport's own store is
  // off; each hop sends the jar's cookies for its host and the jar takes the
  // Set-Cookie lines of every answer. `cookies` is then neither sent nor
  // merged.
  class CookieJar* cookieJar = nullptr;
};

// The response body; empty when no request could be made, in which case no
// out parameter is touched.
//
// Redirects (301, 302, 303, 307, 308) are followed here, hop by hop, unless
// `noRedirect` asks for the 3xx itself: at most kMaxRedirectHops of them
// (web/redirect.h), then the status says TooManyRedirects; one without a
// usable Location says BadRedirect, one from https to http InsecureRedirect.
// A proxy's 407 says ProxyLogin. Each way the answer is empty and only
// `status` (and the jar) change. Every https hop has its certificate checked
// against the system's trusted roots, its host name and its dates; a refused
// one ends the request with TlsFailed.
Bytes WebRequest(const Text& url, const WebRequestOptions& options = {});

void TrustAnyCertificate(bool trust);  // --insecure: this run accepts any certificate

}  // namespace ktv
