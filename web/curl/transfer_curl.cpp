// The libcurl transfer behind the WinINet-shaped calls; see transfer.h.
//
// What goes on the wire follows WinINet (as Wine's WinINet shows it): the
// request line, then Host, the headers the caller's list holds, in order,
// and nothing else of libcurl's own. Redirects are not followed here: the
// caller starts each hop, so each gets the same header treatment.
#include "web/curl/transfer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

#include "web/curl/environment_proxy.h"
#include "web/inet.h"

namespace ktv::inet::curl {
namespace {

// ---- process-wide libcurl state: cookies, DNS cache, connection pool ----

class Shared {
 public:
  static Shared& Get() {
    static Shared* shared = new Shared();  // lives to the end of the process
    return *shared;
  }
  CURLSH* share() const { return share_; }

 private:
  Shared() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    share_ = curl_share_init();
    if (!share_) return;
    curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &Lock);
    curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &Unlock);
    curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
  }
  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<Shared*>(self)->locks_[Slot(data)].lock();
  }
  static void Unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<Shared*>(self)->locks_[Slot(data)].unlock();
  }
  static std::size_t Slot(curl_lock_data data) {
    auto i = static_cast<std::size_t>(data);
    return i < kSlots ? i : 0;
  }

  static constexpr std::size_t kSlots = CURL_LOCK_DATA_LAST;
  std::mutex locks_[kSlots];
  CURLSH* share_ = nullptr;
};

// Unread body held here at most; beyond it the transfer pauses until the
// reader catches up, so a large body never piles up twice in memory. Large
// enough that a typical page does not stop and start the transfer again and
// again while the caller reads it 1 KB at a time.
constexpr std::size_t kPendingLimit = 256 * 1024;
// What libcurl receives at a time: four times its default, so a large page
// arrives in a quarter of the socket reads and write callbacks.
constexpr long kReceiveBuffer = 64 * 1024;

curl_slist* ProxyHeaders() {
  static curl_slist* list = curl_slist_append(nullptr, "Proxy-Connection:");
  return list;
}

// libcurl's own extras that WinINet does not send are switched off by naming
// them with no value.
curl_slist* ToCurlList(const HeaderList& list, bool hasBody) {
  curl_slist* out = nullptr;
  auto add = [&out](const std::string& line) {
    if (curl_slist* next = curl_slist_append(out, line.c_str())) out = next;
  };
  for (const auto& [name, value] : list) {
    // libcurl drops "Name:" with nothing after it; "Name;" sends it empty.
    add(value.empty() ? name + ";" : name + ": " + value);
  }
  for (const char* extra : {"Accept", "User-Agent", "Content-Type", "Content-Length"}) {
    if (!HasHeader(list, extra) && (hasBody || std::strcmp(extra, "Content-Type") != 0)) {
      add(std::string(extra) + ":");
    }
  }
  add("Expect:");
  add("Proxy-Connection:");
  return out;
}

}  // namespace

// A thread's transfers run one after another on the same pair: setting up a
// request then costs a reset, not two handles made and freed. The pair
// outlives its thread while a transfer that another thread ends still holds
// it.
struct HandlePair {
  HandlePair() : multi(curl_multi_init()), easy(curl_easy_init()) {}
  ~HandlePair() {
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
  }
  HandlePair(const HandlePair&) = delete;
  HandlePair& operator=(const HandlePair&) = delete;

  CURLM* const multi;
  CURL* const easy;
  std::atomic<bool> busy{false};  // a transfer holds the pair
  bool spent = false;  // not to be lent again; written before `busy` is cleared
};

namespace {

// The calling thread's pair when it is free, else one of the transfer's own.
// A handle that has once read the cookie store keeps it switched on through
// every reset, so requests that keep out of the store have pairs of their own.
std::shared_ptr<HandlePair> BorrowHandles(bool cookies) {
  thread_local std::shared_ptr<HandlePair> cached[2];
  std::shared_ptr<HandlePair>& mine = cached[cookies ? 1 : 0];
  if (mine && !mine->busy.exchange(true)) {
    if (!mine->spent && mine->multi && mine->easy) return mine;
    mine.reset();
  }
  auto pair = std::make_shared<HandlePair>();
  pair->busy = true;
  if (!mine) mine = pair;
  return pair;
}

// Back to its thread, with nothing of the last transfer set. libcurl 7.88's
// reset leaves the cookie engine's file list behind, so the list goes first;
// the shared cookies stay as they are. A transfer left before its end (paused
// or cut short) spends its pair rather than trust a reset with its state.
void ReturnHandles(HandlePair& pair, bool ended) {
  if (ended) {
    curl_easy_setopt(pair.easy, CURLOPT_COOKIEFILE, nullptr);
    curl_easy_reset(pair.easy);
  } else {
    pair.spent = true;
  }
  pair.busy = false;
}

}  // namespace

std::size_t BodyRoom(long long contentLength, std::size_t most) {
  if (contentLength <= 0) return 0;
  return static_cast<unsigned long long>(contentLength) < most
             ? static_cast<std::size_t>(contentLength)
             : most;
}

bool TransportReady() { return Shared::Get().share() != nullptr; }

std::uint32_t ErrorFor(CURLcode code, long verifyResult) {
  switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION:
      return CertificateError(verifyResult);
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return kErrorInternetNameNotResolved;
    case CURLE_COULDNT_CONNECT:
      return kErrorInternetCannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
      return kErrorInternetTimeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
      return kErrorInternetSecurityChannelError;
    default:
      return kErrorInternetConnectionAborted;
  }
}

bool ResolveRedirect(const Hop& from, const std::string& location, Hop& to) {
  CURLU* base = curl_url();
  if (!base) return false;
  const std::string here = HopUrl(from);
  bool ok = curl_url_set(base, CURLUPART_URL, here.c_str(), 0) == CURLUE_OK &&
            curl_url_set(base, CURLUPART_URL, location.c_str(),
                         CURLU_URLENCODE | CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
  char *scheme = nullptr, *host = nullptr, *port = nullptr, *path = nullptr, *query = nullptr;
  if (ok) {
    ok = curl_url_get(base, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
         curl_url_get(base, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
         curl_url_get(base, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK &&
         curl_url_get(base, CURLUPART_PATH, &path, 0) == CURLUE_OK;
    curl_url_get(base, CURLUPART_QUERY, &query, 0);
  }
  if (ok) {
    const std::string s = scheme;
    ok = s == "http" || s == "https";
    to.secure = s == "https";
    to.host = Unbracketed(host);
    to.port = std::atoi(port);
    to.path = path;
    if (query) to.path += std::string("?") + query;
  }
  curl_free(scheme);
  curl_free(host);
  curl_free(port);
  curl_free(path);
  curl_free(query);
  curl_url_cleanup(base);
  return ok;
}

std::size_t Transfer::OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* self = static_cast<Transfer*>(user);
  Response& r = self->response_;
  const std::size_t n = size * count;
  std::string_view line(data, n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.size() >= 5 && line.substr(0, 5) == "HTTP/") {
    r = Response();  // a new response (after 1xx or a proxy's answer) starts over
    const auto space = line.find(' ');
    if (space != std::string_view::npos) {
      r.status = std::atol(std::string(line.substr(space + 1, 3)).c_str());
    }
  } else if (r.status == 0) {
    return n;
  }
  r.rawHeaders.append(line).append("\r\n");
  if (line.empty()) {
    if (r.status >= 200) {
      r.headersDone = true;
      // A HEAD response carries no body whatever its Content-Length says:
      // stop here rather than wait for one.
      if (self->head_) return 0;
    } else {
      r.rawHeaders.clear();
      r.status = 0;
    }
    return n;
  }
  const auto colon = line.find(':');
  if (colon != std::string_view::npos) {
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = TrimBlanks(line.substr(colon + 1));
    if (EqualsNoCase(name, "Location")) r.location = std::string(value);
  }
  return n;
}

std::size_t Transfer::OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* self = static_cast<Transfer*>(user);
  if (self->pending_.size() - self->pendingOffset_ >= kPendingLimit) {
    self->paused_ = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  std::string& pending = self->pending_;
  // Read bytes are dropped in place (the capacity stays). Room for the whole
  // body as announced, or for one block of the limit plus a call's worth
  // (libcurl hands over at most its receive buffer) when it announces more:
  // a 12 KB answer then costs 12 KB, and a Content-Length out of all
  // proportion no more than a large page.
  if (!self->sized_) {
    self->sized_ = true;
    curl_off_t length = -1;
    if (curl_easy_getinfo(self->easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) {
      length = -1;
    }
    pending.reserve(BodyRoom(length, kPendingLimit + kReceiveBuffer));
  }
  pending.erase(0, self->pendingOffset_);
  self->pendingOffset_ = 0;
  pending.append(data, size * count);
  return size * count;
}

template <class Enough>
void Transfer::Pump(Enough enough) {
  while (!enough() && !done_) {
    if (aborted_) {
      done_ = true;
      result_ = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    int running = 0;
    if (curl_multi_perform(multi_, &running) != CURLM_OK) {
      done_ = true;
      result_ = CURLE_RECV_ERROR;
      break;
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
      if (message->msg == CURLMSG_DONE) {
        done_ = true;
        complete_ = true;
        result_ = message->data.result;
      }
    }
    if (enough() || done_) break;
    curl_multi_poll(multi_, nullptr, 0, 200, nullptr);
  }
}

// Every option is set again on the borrowed handle, which comes reset: the
// request goes out as it would on a fresh one (connections stay in the
// shared pool either way).
CURLcode Transfer::Start(const Hop& hop, const HeaderList& headers, const Settings& settings,
                         const SendMode& mode) {
  Clear();
  if (aborted_) return CURLE_ABORTED_BY_CALLBACK;
  head_ = hop.verb == "HEAD";
  handles_ = BorrowHandles(mode.cookies);
  if (!handles_->easy || !handles_->multi) {
    handles_.reset();
    return CURLE_OUT_OF_MEMORY;
  }
  {
    std::lock_guard<std::mutex> lock(multiMutex_);
    multi_ = handles_->multi;
  }
  easy_ = handles_->easy;
  CURL* easy = easy_;

  const std::string url = HopUrl(hop);
  // With no proxy named by the caller, the usual variables may name one.
  const std::string proxy = settings.proxy.empty() ? EnvironmentProxy(hop.host, hop.secure)
                                                   : ProxyFor(settings.proxy, hop.secure);
  const std::string target = RequestTarget(hop, !proxy.empty());

  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_REQUEST_TARGET, target.c_str());
  curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION,
                   mode.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(easy, CURLOPT_SHARE, Shared::Get().share());
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  if (mode.cookies) curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");

  // The proxy chosen above and no other: libcurl's own reading of the
  // variables would not give the request line a proxy needs.
  curl_easy_setopt(easy, CURLOPT_PROXY, proxy.empty() ? "" : ProxyUrl(proxy).c_str());
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
  curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  // A tunnel request carries Host and the agent, nothing of the caller's.
  curl_easy_setopt(easy, CURLOPT_USERAGENT, settings.agent.c_str());
  curl_easy_setopt(easy, CURLOPT_HEADEROPT, CURLHEADER_SEPARATE);
  curl_easy_setopt(easy, CURLOPT_PROXYHEADER, ProxyHeaders());

  if (hop.secure) {
    const bool anyChain = IgnoresChainChecks(mode.securityFlags);
    const bool anyName = mode.securityFlags & kSecurityIgnoreCertCnInvalid;
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, anyChain ? 0L : 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, anyName ? 0L : 2L);
    curl_easy_setopt(easy, CURLOPT_PROXY_SSL_VERIFYPEER, anyChain ? 0L : 1L);
    curl_easy_setopt(easy, CURLOPT_PROXY_SSL_VERIFYHOST, anyName ? 0L : 2L);
    if (!settings.caFile.empty()) {
      curl_easy_setopt(easy, CURLOPT_CAINFO, settings.caFile.c_str());
      curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }
  }

  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectMs));
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, SilenceSeconds(settings.receiveMs));

  if (hop.body) {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(hop.body->size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, hop.body->data());
    if (hop.verb != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, hop.verb.c_str());
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    if (hop.verb != "GET") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, hop.verb.c_str());
  }

  headerList_ = ToCurlList(headers, hop.body != nullptr);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList_);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBuffer);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);

  if (curl_multi_add_handle(multi_, easy) != CURLM_OK) return CURLE_FAILED_INIT;
  Pump([this] { return response_.headersDone; });
  if (result_ == CURLE_PEER_FAILED_VERIFICATION) {
    curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &verifyResult_);
  }
  // A proxy that refuses the tunnel without a login ends the transfer, its
  // answer unseen (the CONNECT headers are suppressed). WinINet hands the 407
  // over as the request's answer: so does this layer, without a body.
  if (!response_.headersDone && result_ != CURLE_OK) {
    long connectCode = 0;
    curl_easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &connectCode);
    if (connectCode == 407) {
      response_ = Response();
      response_.status = 407;
      response_.rawHeaders = "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n";
      response_.headersDone = true;
    }
  }
  return result_;
}

std::size_t Transfer::Read(void* buffer, std::size_t size) {
  if (aborted_) {
    End();
    return 0;
  }
  if (pendingOffset_ == pending_.size() && multi_) {
    if (paused_ && easy_) {
      paused_ = false;
      curl_easy_pause(easy_, CURLPAUSE_CONT);  // hands over what it held back
    }
    Pump([this] { return pendingOffset_ < pending_.size(); });
  }
  const std::size_t n = std::min(size, pending_.size() - pendingOffset_);
  std::memcpy(buffer, pending_.data() + pendingOffset_, n);
  pendingOffset_ += n;
  if (n == 0 && done_) End();
  return n;
}

void Transfer::End() {
  if (easy_ && multi_) curl_multi_remove_handle(multi_, easy_);
  easy_ = nullptr;
  {
    std::lock_guard<std::mutex> lock(multiMutex_);
    multi_ = nullptr;
  }
  if (handles_) {
    ReturnHandles(*handles_, complete_ && !paused_);
    handles_.reset();
  }
  curl_slist_free_all(headerList_);
  headerList_ = nullptr;
}

void Transfer::Abort() {
  aborted_ = true;
  std::lock_guard<std::mutex> lock(multiMutex_);
  if (multi_) curl_multi_wakeup(multi_);
}

void Transfer::Clear() {
  End();
  response_ = Response();
  pending_.clear();
  pendingOffset_ = 0;
  paused_ = false;
  sized_ = false;
  done_ = false;
  complete_ = false;
  result_ = CURLE_OK;
  verifyResult_ = 0;
}

}  // namespace ktv::inet::curl
