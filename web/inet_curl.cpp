// The transport on Linux: WinINet's calls and behaviour on top of libcurl.
//
// What the caller sees follows WinINet (as Wine's WinINet shows it on the
// wire): the request line, then Host, Content-Length for every verb but GET,
// the agent's User-Agent, the caller's header lines in order (a later line
// replaces an earlier one of the same name), nothing else of libcurl's own.
// Redirects are followed here rather than by libcurl, so each hop gets the
// same header treatment. Cookies live in one in-memory store for the process.
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "web/inet.h"

namespace ktv::inet {
namespace {

constexpr int kDefaultConnectMs = 60000;
constexpr int kDefaultReceiveMs = 30000;
constexpr int kMaxRedirects = 30;

thread_local std::uint32_t lastError = 0;

bool Fail(std::uint32_t error) {
  lastError = error;
  return false;
}

std::atomic<int> testConnectMs{0};
std::atomic<int> testReceiveMs{0};

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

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

// ---- handles ----

struct Object {
  enum class Kind { kInternet, kConnection, kRequest };
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  int connectMs = kDefaultConnectMs;
  int receiveMs = kDefaultReceiveMs;
  std::uint32_t securityFlags = 0;
};

struct Internet : Object {
  Internet() : Object(Kind::kInternet) {}
  std::string agent;
  std::string proxy;  // WinINet proxy list; empty: direct
};

struct Connection : Object {
  Connection() : Object(Kind::kConnection) {}
  std::string agent;
  std::string proxy;
  std::string host;
  int port = 80;
};

struct Response {
  long status = 0;
  bool headersDone = false;
  std::string rawHeaders;  // status line and header lines, CR LF each, then CR LF
  std::string location;
};

// The body is streamed: libcurl runs under a multi handle, driven by the
// reads, so only the bytes not yet read are held here.
struct Request : Object {
  Request() : Object(Kind::kRequest) {}
  ~Request() override { EndTransfer(); }
  void EndTransfer() {
    if (easy) {
      if (multi) curl_multi_remove_handle(multi, easy);
      curl_easy_cleanup(easy);
      easy = nullptr;
    }
    if (multi) curl_multi_cleanup(multi);
    multi = nullptr;
    curl_slist_free_all(headerList);
    headerList = nullptr;
  }
  std::string agent;
  std::string proxy;
  std::string host;
  int port = 80;
  std::string verb;
  std::string path;
  bool http10 = false;
  std::uint32_t flags = 0;
  std::string body;  // what is sent; libcurl reads it in place
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  bool done = false;  // the transfer has ended
  CURLcode result = CURLE_OK;
  bool sent = false;
  Response response;
  std::string pending;  // body bytes received and not yet read
  std::size_t pendingOffset = 0;
  bool paused = false;  // libcurl holds back the body until `pending` is read
};

std::mutex registryMutex;
std::unordered_set<Object*>& Registry() {
  static auto* registry = new std::unordered_set<Object*>();
  return *registry;
}

Handle Register(std::unique_ptr<Object> object) {
  std::lock_guard<std::mutex> lock(registryMutex);
  Object* raw = object.release();
  Registry().insert(raw);
  return raw;
}

template <class T>
T* Find(Handle h, Object::Kind kind) {
  std::lock_guard<std::mutex> lock(registryMutex);
  auto* object = static_cast<Object*>(h);
  if (!h || !Registry().count(object) || object->kind != kind) return nullptr;
  return static_cast<T*>(object);
}

Object* FindAny(Handle h) {
  std::lock_guard<std::mutex> lock(registryMutex);
  auto* object = static_cast<Object*>(h);
  return h && Registry().count(object) ? object : nullptr;
}

// ---- proxy list: "[scheme=]host[:port]" entries separated by ';' or ' ' ----

std::string ProxyFor(const std::string& list, bool secure) {
  std::string fallback;
  std::size_t i = 0;
  while (i < list.size()) {
    std::size_t end = list.find_first_of("; ", i);
    if (end == std::string::npos) end = list.size();
    std::string_view entry(list.data() + i, end - i);
    i = end + 1;
    if (entry.empty()) continue;
    auto eq = entry.find('=');
    if (eq == std::string_view::npos) {
      if (fallback.empty()) fallback = std::string(entry);
    } else if (EqualsNoCase(entry.substr(0, eq), secure ? "https" : "http")) {
      return std::string(entry.substr(eq + 1));
    }
  }
  return fallback;
}

std::string ProxyUrl(std::string proxy) {
  if (proxy.find("://") != std::string::npos) proxy = proxy.substr(proxy.find("://") + 3);
  while (!proxy.empty() && proxy.back() == '/') proxy.pop_back();
  if (proxy.find(':') == std::string::npos) proxy += ":80";  // WinINet's default proxy port
  return "http://" + proxy;
}

// ---- request headers, in WinINet's order and with its replace rule ----

using HeaderList = std::vector<std::pair<std::string, std::string>>;

void SetHeader(HeaderList& list, std::string_view name, std::string_view value) {
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const auto& h) { return EqualsNoCase(h.first, name); });
  if (it != list.end()) {
    // A header given again goes to the end; an empty value only removes it.
    list.erase(it);
    if (value.empty()) return;
  }
  list.emplace_back(name, value);
}

void RemoveHeader(HeaderList& list, std::string_view name) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const auto& h) { return EqualsNoCase(h.first, name); }),
             list.end());
}

bool HasHeader(const HeaderList& list, std::string_view name) {
  return std::any_of(list.begin(), list.end(),
                     [&](const auto& h) { return EqualsNoCase(h.first, name); });
}

void AddHeaderText(HeaderList& list, std::string_view text) {
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view name = Trim(line.substr(0, colon));
    if (name.empty()) continue;
    SetHeader(list, name, Trim(line.substr(colon + 1)));
  }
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

// ---- one exchange with libcurl ----

curl_slist* ProxyHeaders() {
  static curl_slist* list = curl_slist_append(nullptr, "Proxy-Connection:");
  return list;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* request = static_cast<Request*>(user);
  Response& r = request->response;
  std::size_t n = size * count;
  std::string_view line(data, n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.size() >= 5 && line.substr(0, 5) == "HTTP/") {
    r = Response();  // a new response (after 1xx or a proxy's answer) starts over
    auto space = line.find(' ');
    if (space != std::string_view::npos) r.status = std::atol(std::string(line.substr(space + 1, 3)).c_str());
  } else if (r.status == 0) {
    return n;
  }
  r.rawHeaders.append(line).append("\r\n");
  if (line.empty()) {
    if (r.status >= 200) {
      r.headersDone = true;
      // A HEAD response carries no body whatever its Content-Length says:
      // stop here rather than wait for one.
      if (request->verb == "HEAD") return 0;
    } else {
      r.rawHeaders.clear();
      r.status = 0;
    }
    return n;
  }
  auto colon = line.find(':');
  if (colon != std::string_view::npos) {
    std::string_view name = line.substr(0, colon);
    std::string_view value = Trim(line.substr(colon + 1));
    if (EqualsNoCase(name, "Location")) r.location = std::string(value);
  }
  return n;
}

// Unread body held here at most; beyond it the transfer pauses until the
// reader catches up, so a large body never piles up twice in memory.
constexpr std::size_t kPendingLimit = 48 * 1024;

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* request = static_cast<Request*>(user);
  if (request->pending.size() - request->pendingOffset >= kPendingLimit) {
    request->paused = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  std::string& pending = request->pending;
  // Read bytes are dropped in place (the capacity stays), so one block of
  // the limit plus a call's worth (libcurl hands over at most
  // CURL_MAX_WRITE_SIZE) serves the whole transfer.
  pending.erase(0, request->pendingOffset);
  request->pendingOffset = 0;
  if (pending.capacity() < kPendingLimit) pending.reserve(kPendingLimit + CURL_MAX_WRITE_SIZE);
  pending.append(data, size * count);
  return size * count;
}

std::string EscapeTarget(std::string_view path) {
  // WinINet escapes spaces in the path and leaves every other byte alone.
  std::string out;
  for (char c : path) {
    if (c == ' ') out += "%20";
    else out += c;
  }
  return out;
}

std::string EscapeForUrl(std::string_view path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' ||
        c == '`' || c == '{' || c == '|' || c == '}') {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string HostPort(const std::string& host, int port, bool secure) {
  bool defaultPort = port == (secure ? 443 : 80);
  std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return defaultPort ? h : h + ":" + std::to_string(port);
}

struct Hop {
  std::string verb;
  std::string host;
  int port = 80;
  bool secure = false;
  std::string path;
  const std::string* body = nullptr;  // nullptr: none
};

// Runs the transfer until `enough` holds or it ends.
template <class Enough>
void Pump(Request& request, Enough enough) {
  while (!enough() && !request.done) {
    int running = 0;
    if (curl_multi_perform(request.multi, &running) != CURLM_OK) {
      request.done = true;
      request.result = CURLE_RECV_ERROR;
      break;
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(request.multi, &queued)) {
      if (message->msg == CURLMSG_DONE) {
        request.done = true;
        request.result = message->data.result;
      }
    }
    if (enough() || request.done) break;
    curl_multi_poll(request.multi, nullptr, 0, 200, nullptr);
  }
}

// Starts one hop and runs it until its response headers are in (or it ends).
// A fresh easy handle for every hop (connections stay in the shared pool):
// curl_easy_reset() would lose the cookie engine's file list unfreed.
CURLcode Start(Request& request, const Hop& hop, const HeaderList& headers) {
  request.EndTransfer();
  request.response = Response();
  request.pending.clear();
  request.pendingOffset = 0;
  request.paused = false;
  request.done = false;
  request.result = CURLE_OK;
  request.multi = curl_multi_init();
  request.easy = curl_easy_init();
  CURL* easy = request.easy;
  if (!easy || !request.multi) return CURLE_OUT_OF_MEMORY;

  const std::string scheme = hop.secure ? "https://" : "http://";
  std::string url = scheme + HostPort(hop.host, hop.port, hop.secure) + EscapeForUrl(hop.path);
  std::string proxy = request.proxy.empty() ? std::string() : ProxyFor(request.proxy, hop.secure);
  std::string target = EscapeTarget(hop.path);
  if (!proxy.empty() && !hop.secure) {
    // Through a proxy WinINet names the port even when it is the default one.
    target = scheme + (hop.host.find(':') != std::string::npos ? "[" + hop.host + "]" : hop.host) +
             ":" + std::to_string(hop.port) + target;
  }

  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_REQUEST_TARGET, target.c_str());
  curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION,
                   request.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(easy, CURLOPT_SHARE, Shared::Get().share());
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  if (!(request.flags & kFlagNoCookies)) curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");

  // Only the proxy named by the caller; never one from the environment.
  curl_easy_setopt(easy, CURLOPT_PROXY, proxy.empty() ? "" : ProxyUrl(proxy).c_str());
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
  curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  // A tunnel request carries Host and the agent, nothing of the caller's.
  curl_easy_setopt(easy, CURLOPT_USERAGENT, request.agent.c_str());
  curl_easy_setopt(easy, CURLOPT_HEADEROPT, CURLHEADER_SEPARATE);
  curl_easy_setopt(easy, CURLOPT_PROXYHEADER, ProxyHeaders());

  if (hop.secure) {
    const bool anyCa = request.securityFlags & kSecurityIgnoreUnknownCa;
    const bool anyName = request.securityFlags & kSecurityIgnoreCertCnInvalid;
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, anyCa ? 0L : 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, anyName ? 0L : 2L);
    curl_easy_setopt(easy, CURLOPT_PROXY_SSL_VERIFYPEER, anyCa ? 0L : 1L);
    curl_easy_setopt(easy, CURLOPT_PROXY_SSL_VERIFYHOST, anyName ? 0L : 2L);
  }

  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectMs));
  // WinINet's receive time-out is a silence of that length: no byte at all.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                   static_cast<long>((request.receiveMs + 999) / 1000));

  if (hop.body) {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(hop.body->size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, hop.body->data());
    if (hop.verb != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, hop.verb.c_str());
  } else if (hop.verb == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, hop.verb.c_str());
  }

  request.headerList = ToCurlList(headers, hop.body != nullptr);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, request.headerList);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &request);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request);

  if (curl_multi_add_handle(request.multi, easy) != CURLM_OK) return CURLE_FAILED_INIT;
  Pump(request, [&request] { return request.response.headersDone; });
  return request.result;
}

std::uint32_t ErrorFor(CURLcode code) {
  switch (code) {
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
    case CURLE_PEER_FAILED_VERIFICATION:
      return kErrorInternetSecurityChannelError;
    default:
      return kErrorInternetConnectionAborted;
  }
}

bool IsRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Where a redirect points, resolved against the hop that got it.
bool NextHop(const Hop& from, const std::string& location, Hop& to) {
  CURLU* base = curl_url();
  if (!base) return false;
  const std::string here = std::string(from.secure ? "https://" : "http://") +
                           HostPort(from.host, from.port, from.secure) + EscapeForUrl(from.path);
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
    std::string s = scheme;
    ok = s == "http" || s == "https";
    to.secure = s == "https";
    to.host = host;
    if (to.host.size() > 2 && to.host.front() == '[') to.host = to.host.substr(1, to.host.size() - 2);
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

}  // namespace

Handle InternetOpenA(const char* agent, std::uint32_t accessType, const char* proxy,
                     const char* /*proxyBypass*/, std::uint32_t /*flags*/) {
  if (accessType != kOpenTypePreconfig && accessType != kOpenTypeDirect &&
      accessType != kOpenTypeProxy) {
    Fail(87);  // ERROR_INVALID_PARAMETER
    return nullptr;
  }
  if (accessType == kOpenTypeProxy && (!proxy || !*proxy)) {
    Fail(87);
    return nullptr;
  }
  if (!Shared::Get().share()) {
    Fail(8);  // ERROR_NOT_ENOUGH_MEMORY
    return nullptr;
  }
  auto internet = std::make_unique<Internet>();
  internet->agent = agent ? agent : "";
  if (accessType == kOpenTypeProxy) internet->proxy = proxy;
  if (int ms = testConnectMs.load(); ms > 0) internet->connectMs = ms;
  if (int ms = testReceiveMs.load(); ms > 0) internet->receiveMs = ms;
  return Register(std::move(internet));
}

Handle InternetConnectA(Handle internetHandle, const char* host, int port,
                        const char* /*userName*/, const char* /*password*/,
                        std::uint32_t service, std::uint32_t /*flags*/,
                        std::uintptr_t /*context*/) {
  auto* internet = Find<Internet>(internetHandle, Object::Kind::kInternet);
  if (!internet) {
    Fail(6);  // ERROR_INVALID_HANDLE
    return nullptr;
  }
  if (service != kServiceHttp || !host || !*host || port < 0 || port > 65535) {
    Fail(87);
    return nullptr;
  }
  auto connection = std::make_unique<Connection>();
  connection->agent = internet->agent;
  connection->proxy = internet->proxy;
  connection->connectMs = internet->connectMs;
  connection->receiveMs = internet->receiveMs;
  connection->host = host;
  connection->port = port;
  return Register(std::move(connection));
}

Handle HttpOpenRequestA(Handle connectionHandle, const char* verb, const char* path,
                        const char* version, const char* /*referrer*/,
                        const char** /*acceptTypes*/, std::uint32_t flags,
                        std::uintptr_t /*context*/) {
  auto* connection = Find<Connection>(connectionHandle, Object::Kind::kConnection);
  if (!connection) {
    Fail(6);
    return nullptr;
  }
  auto request = std::make_unique<Request>();
  request->agent = connection->agent;
  request->proxy = connection->proxy;
  request->connectMs = connection->connectMs;
  request->receiveMs = connection->receiveMs;
  request->host = connection->host;
  request->port = connection->port;
  request->verb = verb && *verb ? verb : "GET";
  request->path = path && *path ? path : "/";
  if (request->path.front() != '/') request->path.insert(0, "/");
  request->http10 = version && std::strcmp(version, "HTTP/1.0") == 0;
  request->flags = flags;
  return Register(std::move(request));
}

bool InternetSetOptionA(Handle handle, std::uint32_t option, const void* buffer,
                        std::uint32_t length) {
  Object* object = FindAny(handle);
  if (!object) return Fail(6);
  if (!buffer || length < 4) return Fail(87);
  std::uint32_t value = 0;
  std::memcpy(&value, buffer, sizeof value);
  switch (option) {
    case kOptionConnectTimeout:
      object->connectMs = value == 0 || value > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(value);
      return true;
    case kOptionReceiveTimeout:
      object->receiveMs = value == 0 || value > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(value);
      return true;
    case kOptionSecurityFlags:
      if (object->kind != Object::Kind::kRequest) return Fail(12018);  // wrong handle type
      object->securityFlags = value;
      return true;
    default:
      return Fail(12009);  // ERROR_INTERNET_INVALID_OPTION
  }
}

bool HttpSendRequestA(Handle requestHandle, const char* headers, std::uint32_t headersLength,
                      const void* body, std::uint32_t bodyLength) {
  auto* request = Find<Request>(requestHandle, Object::Kind::kRequest);
  if (!request) return Fail(6);

  std::string headerText;
  if (headers) {
    headerText = headersLength == 0xFFFFFFFFu ? std::string(headers)
                                              : std::string(headers, headersLength);
  }
  request->body = body ? std::string(static_cast<const char*>(body), bodyLength) : std::string();
  const std::string& bodyBytes = request->body;

  Hop hop;
  hop.verb = request->verb;
  hop.host = request->host;
  hop.secure = request->flags & kFlagSecure;
  hop.port = request->port != 0 ? request->port : hop.secure ? 443 : 80;
  hop.path = request->path;
  const bool bodyless = hop.verb == "GET" && bodyBytes.empty();
  hop.body = bodyless ? nullptr : &bodyBytes;

  HeaderList list;
  if (!bodyless) SetHeader(list, "Content-Length", std::to_string(bodyBytes.size()));
  if (!request->agent.empty()) SetHeader(list, "User-Agent", request->agent);
  AddHeaderText(list, headerText);

  for (int hops = 0;; ++hops) {
    CURLcode code = Start(*request, hop, list);
    Response& r = request->response;
    if (!r.headersDone) {
      request->EndTransfer();
      request->response = Response();
      return Fail(code == CURLE_OK ? kErrorInternetConnectionAborted : ErrorFor(code));
    }
    if ((request->flags & kFlagNoAutoRedirect) || !IsRedirect(r.status) || r.location.empty() ||
        hops >= kMaxRedirects) {
      break;
    }
    Hop next = hop;
    if (!NextHop(hop, r.location, next)) break;
    // 301, 302 and 303 turn a POST (303: anything) into a GET without body.
    if ((r.status == 303 && next.verb != "HEAD") ||
        ((r.status == 301 || r.status == 302) && next.verb == "POST")) {
      next.verb = "GET";
      next.body = nullptr;
      RemoveHeader(list, "Content-Length");
      RemoveHeader(list, "Content-Type");
    }
    hop = next;
  }
  request->sent = true;
  return true;
}

bool InternetReadFile(Handle requestHandle, void* buffer, std::uint32_t toRead,
                      std::uint32_t* read) {
  if (read) *read = 0;
  auto* request = Find<Request>(requestHandle, Object::Kind::kRequest);
  if (!request) return Fail(6);
  if (!request->sent) return Fail(12019);  // ERROR_INTERNET_INCORRECT_HANDLE_STATE
  if (!buffer || !read) return Fail(87);
  Request& r = *request;
  if (r.pendingOffset == r.pending.size() && r.multi) {
    if (r.paused && r.easy) {
      r.paused = false;
      curl_easy_pause(r.easy, CURLPAUSE_CONT);  // hands over what it held back
    }
    Pump(r, [&r] { return r.pendingOffset < r.pending.size(); });
  }
  std::size_t n = std::min<std::size_t>(toRead, r.pending.size() - r.pendingOffset);
  std::memcpy(buffer, r.pending.data() + r.pendingOffset, n);
  r.pendingOffset += n;
  *read = static_cast<std::uint32_t>(n);
  // A body cut off early ends like WinINet's: the bytes that came, then 0.
  if (n == 0 && r.done) r.EndTransfer();
  return true;
}

bool HttpQueryInfoA(Handle requestHandle, std::uint32_t infoLevel, void* buffer,
                    std::uint32_t* length, std::uint32_t* /*index*/) {
  auto* request = Find<Request>(requestHandle, Object::Kind::kRequest);
  if (!request) return Fail(6);
  if (!length) return Fail(87);
  if (infoLevel != kQueryRawHeadersCrlf) return Fail(12150);  // ERROR_HTTP_HEADER_NOT_FOUND
  if (!request->sent) return Fail(12019);
  const std::string& raw = request->response.rawHeaders;
  const auto needed = static_cast<std::uint32_t>(raw.size() + 1);
  if (!buffer || *length < needed) {
    *length = needed;
    return Fail(kErrorInsufficientBuffer);
  }
  std::memcpy(buffer, raw.c_str(), needed);
  *length = needed - 1;
  return true;
}

bool InternetCloseHandle(Handle handle) {
  Object* object = nullptr;
  {
    std::lock_guard<std::mutex> lock(registryMutex);
    auto it = Registry().find(static_cast<Object*>(handle));
    if (it == Registry().end()) return Fail(6);
    object = *it;
    Registry().erase(it);
  }
  delete object;
  return true;
}

std::uint32_t LastError() { return lastError; }

void SetDefaultTimeoutsForTesting(int connectMs, int receiveMs) {
  testConnectMs = connectMs;
  testReceiveMs = receiveMs;
}

}  // namespace ktv::inet
