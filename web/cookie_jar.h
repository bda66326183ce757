// CookieJar: the cookies a run of the tool keeps for the hosts it asks, in
// memory, bounded so that no server can grow it or the Cookie line it sends
// without limit. Safe to use from several requests at once.
//
// Kept simple on purpose: a cookie belongs to the host that set it (Domain
// and Path are not used, so it goes with every request to that host, on any
// port and either scheme, except that a Secure cookie goes over https only);
// Max-Age and Expires are honoured, a past expiry or a Max-Age of 0 or less
// deletes the cookie.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace ktv {

class CookieJar {
 public:
  struct Limits {
    std::size_t perHost = 50;      // cookies kept for one host
    std::size_t cookieBytes = 4096;  // a longer name=value is not kept
    std::size_t total = 300;       // cookies kept for all hosts together
    std::size_t lineBytes = 8192;  // the whole "Cookie: ..." line for one host
  };

  CookieJar() = default;
  explicit CookieJar(const Limits& limits) : limits_(limits) {}
  CookieJar(const CookieJar&) = delete;
  CookieJar& operator=(const CookieJar&) = delete;

  // The cookie text to send to `host` (lower case, no port): its live
  // cookies as name=value joined by "; ", oldest first; empty when none.
  // Unless the request is `secure` (https), Secure cookies stay out.
  Text CookiesFor(const Text& host, bool secure);

  // Takes each Set-Cookie line (name in any letter case) of a raw response
  // header block that came from `host`. Past a limit the oldest cookies go:
  // the host's oldest for the per-host and line limits, the jar's oldest for
  // the total. A cookie set again counts as new.
  void StoreFrom(const Text& host, const Text& rawHeaders);
  // One Set-Cookie value: "name=value" and its attributes.
  void Store(const Text& host, std::string_view setCookie);

  std::size_t Count() const;
  std::size_t Count(const Text& host) const;

 private:
  struct Cookie {
    std::string host;
    std::string name;
    std::string item;  // name=value as sent
    std::optional<std::chrono::system_clock::time_point> expires;
    bool secure = false;  // sent over https only
  };
  // Need mutex_ held.
  void DropExpired(std::chrono::system_clock::time_point now);
  void Trim(const std::string& host);

  const Limits limits_{};
  mutable std::mutex mutex_;
  std::vector<Cookie> cookies_;  // oldest first
};

// The moment an HTTP cookie date names ("Wed, 21 Oct 2015 07:28:00 GMT" and
// its older variants), read leniently as browsers do; nullopt when it names
// none.
std::optional<std::chrono::system_clock::time_point> CookieDate(std::string_view text);

}  // namespace ktv
