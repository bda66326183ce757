// One request's exchange with libcurl: each hop runs on an easy handle under a
// multi handle, both borrowed from the thread that starts it (made afresh when
// that thread's pair is in use or was left mid-transfer), driven by the
// caller's reads, so only the body bytes not yet read are held. Cookies, DNS
// answers, TLS sessions and connections are shared by every transfer of the
// process.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "web/curl/wininet_rules.h"
#include "web/inet.h"

namespace ktv::inet::curl {

// What an internet handle is opened with, handed down whole to the
// connections and requests opened under it.
struct Settings {
  std::string agent;
  std::string proxy;  // WinINet proxy list; empty: direct
  int connectMs = kConnectTimeoutMs;  // the defaults both transports give (web/inet.h)
  int receiveMs = kReceiveTimeoutMs;
  std::string caFile;  // the roots to trust instead of the system's; empty: the system's
};

// How a request asked to be sent, besides its target and headers.
struct SendMode {
  bool http10 = false;
  bool cookies = true;  // the process's cookie store is read and written
  std::uint32_t securityFlags = 0;
};

struct Response {
  long status = 0;
  bool headersDone = false;
  std::string rawHeaders;  // status line and header lines, CR LF each, then CR LF
  std::string location;
};

// Whether libcurl's process-wide state could be set up.
bool TransportReady();

// The WinINet error for a failed transfer; `verifyResult` is the TLS
// library's verdict on the certificate (CURLINFO_SSL_VERIFYRESULT).
std::uint32_t ErrorFor(CURLcode code, long verifyResult);

// Where a redirect points, resolved against the hop that got it; false when
// it cannot be resolved or leaves http and https.
bool ResolveRedirect(const Hop& from, const std::string& location, Hop& to);

// A multi handle and an easy handle for one transfer at a time; defined in
// transfer_curl.cpp.
struct HandlePair;

// How much of the body to make room for at once: what the answer announces
// (`contentLength`, negative when it announced nothing), never beyond what
// is held unread at most (`most`).
std::size_t BodyRoom(long long contentLength, std::size_t most);

class Transfer {
 public:
  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() { End(); }

  // Starts one hop and runs it until its response headers are in (or it
  // ends). The hop's body must outlive the transfer.
  CURLcode Start(const Hop& hop, const HeaderList& headers, const Settings& settings,
                 const SendMode& mode);
  // Up to `size` body bytes into `buffer`; 0 once the body has ended, early
  // or not (as WinINet: the bytes that came, then 0).
  std::size_t Read(void* buffer, std::size_t size);
  // Gives libcurl's handles back; the response stays readable.
  void End();
  // Ends and forgets the response as well.
  void Clear();
  // From any thread: ends the transfer as soon as it next looks, waking it
  // from a wait for the network. Start and Read then give up at once.
  void Abort();
  bool aborted() const { return aborted_.load(); }

  const Response& response() const { return response_; }
  // The TLS library's verdict on the server's certificate after a hop that
  // failed its check (X509_V_OK when only the name was wrong).
  long verifyResult() const { return verifyResult_; }

 private:
  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user);
  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user);
  // Runs the transfer until `enough` holds or it ends.
  template <class Enough>
  void Pump(Enough enough);

  std::atomic<bool> aborted_{false};
  std::mutex multiMutex_;  // guards multi_ against Abort's wake-up from another thread
  std::shared_ptr<HandlePair> handles_;  // borrowed while the hop runs
  CURLM* multi_ = nullptr;  // handles_'s, while it is held
  CURL* easy_ = nullptr;
  curl_slist* headerList_ = nullptr;
  bool head_ = false;  // a HEAD request: no body whatever the headers say
  bool done_ = false;  // the transfer has ended
  bool complete_ = false;  // ended as libcurl saw it, not given up on here
  CURLcode result_ = CURLE_OK;
  long verifyResult_ = 0;
  Response response_;
  std::string pending_;  // body bytes received and not yet read
  std::size_t pendingOffset_ = 0;
  bool paused_ = false;  // libcurl holds back the body until `pending_` is read
  bool sized_ = false;  // room made for the body from its Content-Length
};

}  // namespace ktv::inet::curl
