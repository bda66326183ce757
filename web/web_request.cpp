// WebRequest: one request through the transport of web/inet.h, from the
// caller's options to the body, headers and cookies that came back.
#include "web/web_request.h"

#include <atomic>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

#include "text/slicing.h"
#include "text/text_ops.h"
#include "web/cookie_jar.h"
#include "web/cookies.h"
#include "web/headers.h"
#include "web/inet.h"
#include "web/line_safety.h"
#include "web/redirect.h"
#include "web/request_cancel.h"
#include "web/url.h"

namespace ktv {
namespace {

// Indexed by the kMethod* constants.
constexpr const char* kVerbs[] = {"GET",     "POST",   "HEAD",  "PUT",
                                  "OPTIONS", "DELETE", "TRACE", "CONNECT"};
static_assert(std::size(kVerbs) == kMethodConnect + 1);
constexpr int kReadBlock = 1024;
constexpr std::uint32_t kHeaderBuffer = 5000;
// Certificates are checked: chain, name, dates, usage, signature. Revocation
// stays unchecked: the libcurl layer cannot ask for it, and a revocation
// server out of reach would fail requests that are otherwise sound. The two
// redirect bits concern no certificate; they keep WinINet from refusing a
// move between http and https, and every https hop is checked all the same.
constexpr std::uint32_t kCheckedFlags = inet::kSecurityIgnoreRevocation |
                                        inet::kSecurityIgnoreRedirectToHttps |
                                        inet::kSecurityIgnoreRedirectToHttp;
static_assert(kCheckedFlags == 0xC080u);
// What TrustAnyCertificate(true) sets: every certificate check off.
constexpr std::uint32_t kTrustAnyFlags =
    kCheckedFlags | inet::kSecurityIgnoreUnknownCa | inet::kSecurityIgnoreWrongUsage |
    inet::kSecurityIgnoreCertCnInvalid | inet::kSecurityIgnoreCertDateInvalid |
    inet::kSecurityIgnoreWeakSignature;
static_assert(kTrustAnyFlags == 0x1F380u);

std::atomic<bool> trustAny{false};

bool IsHttps(const Text& url) { return ToLower(TextLeft(url, 8)) == Text("https://"); }

bool Contains(const Text& text, const Text& what) {
  return FindText(text, what, 1, true) != -1;
}

Text AgentOf(const Text& headers) {
  if (!Contains(headers, "User-Agent:")) return kDefaultAgent;
  Text agent = TrimSpaces(TextBetween(headers + "\r\n", "User-Agent:", "\r\n"));
  return agent.empty() ? HeaderValue(headers) : agent;
}

void CompleteHeaders(Text& h, const Text& url, int method) {
  if (h.empty()) h = "Accept: */*";
  if (!Contains(h, "Accept:")) h += "\r\nAccept: */*";
  if (!Contains(h, "Referer:")) h += Text("\r\nReferer: ") + url;
  if (!Contains(h, "Accept-Language:")) h += "\r\nAccept-Language: zh-cn";
  if (method == kMethodPost && !Contains(h, "Content-Type:")) {
    h += "\r\nContent-Type: application/x-www-form-urlencoded";
  }
}

// The raw response headers. A block that does not fit the first buffer is
// asked for again with the size the transport reported, so a long header
// block (many cookies) is not lost. Empty when the query fails.
Text RawHeaders(inet::Handle request) {
  std::uint32_t size = kHeaderBuffer;
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::string buffer(size, ' ');
    std::uint32_t length = size;
    if (inet::HttpQueryInfoA(request, inet::kQueryRawHeadersCrlf, buffer.data(), &length,
                             nullptr)) {
      return Text(std::string_view(buffer));  // up to the first zero byte
    }
    if (inet::LastError() != inet::kErrorInsufficientBuffer) break;
    size = length > size ? length : size * 2;
  }
  return Text();
}

// The status code of the status line that opens the raw headers; 0 when
// there is none.
int HttpStatusOf(const Text& rawHeaders) {
  const std::string_view v = rawHeaders.view();
  const size_t space = v.find(' ');
  if (v.substr(0, 5) != "HTTP/" || space == std::string_view::npos) return 0;
  int code = 0;
  for (size_t i = space + 1; i < v.size() && i < space + 4; ++i) {
    if (v[i] < '0' || v[i] > '9') return 0;
    code = code * 10 + (v[i] - '0');
  }
  return code;
}

RequestOutcome OutcomeOf(std::uint32_t error) {
  switch (error) {
    case inet::kErrorInternetTimeout:
      return RequestOutcome::TimedOut;
    case inet::kErrorInternetNameNotResolved:
      return RequestOutcome::HostNotFound;
    case inet::kErrorInternetCannotConnect:
      return RequestOutcome::ConnectionRefused;
    case inet::kErrorInternetConnectionAborted:
      return RequestOutcome::ConnectionLost;
    case inet::kErrorInternetOperationCancelled:
      return RequestOutcome::Cancelled;
    case inet::kErrorInternetSecurityChannelError:
    case inet::kErrorInternetInvalidCa:
    case inet::kErrorInternetSecCertDateInvalid:
    case inet::kErrorInternetSecCertCnInvalid:
    case inet::kErrorInternetSecCertRevoked:
    case inet::kErrorInternetSecCertNoRev:
    case inet::kErrorInternetSecCertRevFailed:
    case inet::kErrorInternetSecCertError:
      return RequestOutcome::TlsFailed;
    default:
      return RequestOutcome::Failed;
  }
}

// Keeps the caller's optional status up to date; a cancel overrides whatever
// error the closed handle caused.
class StatusReport {
 public:
  StatusReport(RequestStatus* status, RequestCancel* cancel) : status_(status), cancel_(cancel) {}
  bool Cancelled() const { return cancel_ && cancel_->Cancelled(); }
  void Set(RequestOutcome outcome, int httpStatus = 0, std::uint32_t error = 0) {
    if (Cancelled()) outcome = RequestOutcome::Cancelled;
    if (status_) *status_ = {outcome, httpStatus, error};
  }
  void Fail() {
    const std::uint32_t error = inet::LastError();
    Set(OutcomeOf(error), 0, error);
  }

 private:
  RequestStatus* status_;
  RequestCancel* cancel_;
};

// The header text without the lines named `name` (any letter case).
Text WithoutHeader(const Text& headers, std::string_view name) {
  Text out;
  for (const Text& line : SplitText(headers, "\r\n")) {
    const std::string_view v = line.view();
    const auto colon = v.find(':');
    if (colon != std::string_view::npos && colon == name.size() &&
        ToLower(Text(v.substr(0, colon))) == ToLower(Text(name))) {
      continue;
    }
    if (!out.empty()) out += "\r\n";
    out += line;
  }
  return out;
}

// The Location of a raw response header block; empty when it has none.
Text LocationOf(const Text& rawHeaders) {
  for (const Text& line : SplitText(rawHeaders, "\r\n")) {
    const std::string_view v = line.view();
    const auto colon = v.find(':');
    if (colon == 8 && ToLower(Text(v.substr(0, colon))) == Text("location")) {
      return TrimSpaces(Text(v.substr(colon + 1)));
    }
  }
  return Text();
}

Text CookiesSet(const Text& rawHeaders) {
  Text cookies;
  for (const Text& line : SplitText(rawHeaders, "\r\n")) {
    if (!(TextBefore(line, ": ") == Text("Set-Cookie"))) continue;
    Text item = FindText(line, ";") != -1
                    ? TrimSpaces(TextBetween(line, "Set-Cookie:", ";"))
                    : TrimSpaces(ReplaceText(line, "Set-Cookie:", Text()));
    cookies += item;
    cookies += "; ";
  }
  return TextLeft(cookies, TextLength(cookies) - 2);
}

// The response headers of one hop, with the handles that got them. The
// request handle is the caller's cancel's to close while it is open.
class Exchange {
 public:
  explicit Exchange(RequestCancel* cancel) : cancel_(cancel) {}
  ~Exchange() {
    if (cancel_ && attached_ && cancel_->Detach()) request_.release();
  }
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;

  // Opens the handles for `url` and sends the request; false, with the
  // failure reported, when no answer came.
  bool Send(const Text& url, int method, const Text& agent, const Text& proxy,
            std::uint32_t flags, const Text& headers, const Bytes* body, StatusReport& report) {
    const bool secure = IsHttps(url);
    if (proxy.empty()) {
      internet_ = inet::UniqueHandle(
          inet::InternetOpenA(agent.c_str(), inet::kOpenTypeDirect, nullptr, nullptr, 0));
    } else {
      const Text list = secure ? proxy : Text("http=") + proxy;
      internet_ = inet::UniqueHandle(
          inet::InternetOpenA(agent.c_str(), inet::kOpenTypeProxy, list.c_str(), "", 0));
    }
    if (!internet_) return Failed(report);

    const UrlParts parts = ParseUrl(url);
    connection_ = inet::UniqueHandle(inet::InternetConnectA(internet_.get(), parts.host.c_str(),
                                                            parts.port, nullptr, nullptr,
                                                            inet::kServiceHttp, 0, 0));
    if (!connection_) return Failed(report);

    flags |= secure ? inet::kFlagSecure : inet::kFlagIgnoreRedirectToHttps;
    request_ = inet::UniqueHandle(inet::HttpOpenRequestA(connection_.get(), kVerbs[method],
                                                         parts.path.c_str(), "HTTP/1.1", nullptr,
                                                         nullptr, flags, 0));
    if (!request_) return Failed(report);
    attached_ = cancel_ == nullptr || cancel_->Attach(request_.get());
    if (!attached_) {
      report.Set(RequestOutcome::Cancelled);
      return false;
    }

    const std::uint32_t security = trustAny.load() ? kTrustAnyFlags : kCheckedFlags;
    inet::InternetSetOptionA(request_.get(), inet::kOptionSecurityFlags, &security,
                             sizeof security);
    const bool sent = inet::HttpSendRequestA(
        request_.get(), headers.empty() ? nullptr : headers.c_str(),
        static_cast<std::uint32_t>(headers.length()), body ? body->data() : nullptr,
        body ? static_cast<std::uint32_t>(body->size()) : 0);
    // No answer at all (refused, unresolvable, timed out, refused
    // certificate): nothing was received.
    if (!sent || report.Cancelled()) return Failed(report);
    rawHeaders_ = RawHeaders(request_.get());
    return true;
  }

  inet::Handle request() const { return request_.get(); }
  const Text& rawHeaders() const { return rawHeaders_; }

 private:
  static bool Failed(StatusReport& report) {
    report.Fail();
    return false;
  }

  RequestCancel* cancel_;
  bool attached_ = false;
  // Closed in reverse order: the request, the connection, the internet handle.
  inet::UniqueHandle internet_;
  inet::UniqueHandle connection_;
  inet::UniqueHandle request_;
  Text rawHeaders_;
};

}  // namespace

void TrustAnyCertificate(bool trust) { trustAny.store(trust); }

namespace {

// What a request carries after its headers: every verb but GET a body,
// possibly empty. The caller's postBytes receives postText's bytes only once
// a request has actually been made.
struct RequestBody {
  const Bytes* given = nullptr;  // the caller's postBytes
  Bytes fromText;                // postText's bytes
  bool useText = false;
  bool none = true;  // GET

  const Bytes* bytes() const { return none ? nullptr : useText ? &fromText : given; }
};

void PrepareBody(int method, const WebRequestOptions& options, RequestBody& body) {
  if (method == kMethodGet) return;
  body.none = false;
  if (options.postBytes && !options.postBytes->empty()) {
    body.given = options.postBytes;
  } else {
    body.fromText = TextToBytes(options.postText);
    body.useText = true;
  }
}

// Redirects are followed here, not by the transport: WinINet under Wine
// follows a loop without end and cannot be stopped from outside, while a
// hop of our own ends at the hop limit and looks at the cancel in between.
// Each hop opens handles of its own (the last one's stay open for the
// body) and sends the header text completed for the caller's URL, Referer
// included, as WinINet sends its headers again; a hop that turns into a GET
// loses its Content-Type with its body. Cookies are the jar's for the hop's
// host, or the caller's text on every hop. Null, with the report set, when
// no final answer came.
std::unique_ptr<Exchange> SendFollowingRedirects(const Text& url, int method, const Text& agent,
                                                 const Text& headers, std::uint32_t flags,
                                                 const RequestBody& body,
                                                 const WebRequestOptions& options,
                                                 StatusReport& report) {
  CookieJar* const jar = options.cookieJar;
  const Text* const cookieText = jar ? nullptr : options.cookies;
  Text hopUrl = url;
  bool turnedIntoGet = false;
  std::unique_ptr<Exchange> exchange;
  for (int hops = 0;; ++hops) {
    if (report.Cancelled()) {
      report.Set(RequestOutcome::Cancelled);
      return nullptr;
    }
    const Text host = ParseUrl(hopUrl).host;
    Text hopHeaders = turnedIntoGet ? WithoutHeader(headers, "Content-Type") : headers;
    const Text cookies = jar          ? jar->CookiesFor(host, IsHttps(hopUrl))
                         : cookieText ? *cookieText
                                      : Text();
    if (!cookies.empty()) {
      hopHeaders += FindText(cookies, "Cookie:") != -1 ? Text("\r\n") + cookies
                                                      : Text("\r\nCookie: ") + cookies;
    }
    if (!IsSafeHeaderText(hopHeaders)) {
      report.Set(RequestOutcome::UnsafeInput);
      return nullptr;
    }

    exchange.reset();
    exchange = std::make_unique<Exchange>(options.cancel);
    if (!exchange->Send(hopUrl, method, agent, options.proxy, flags, hopHeaders,
                        turnedIntoGet ? nullptr : body.bytes(), report)) {
      return nullptr;
    }
    const Text& raw = exchange->rawHeaders();
    if (jar) jar->StoreFrom(host, raw);

    const int status = HttpStatusOf(raw);
    // A server or proxy that hangs up before a status line leaves WinINet
    // with a "sent" request and no headers: that is a lost connection, as
    // libcurl reports it, not an empty answer.
    if (status == 0) {
      report.Set(RequestOutcome::ConnectionLost, 0, inet::kErrorInternetConnectionAborted);
      return nullptr;
    }
    // 407 is a proxy's word only (the caller's, or one the system names),
    // never the catalogue's, and no login is ever sent to a proxy.
    if (status == 407) {
      report.Set(RequestOutcome::ProxyLogin, status);
      return nullptr;
    }
    if (options.noRedirect || !IsFollowedRedirect(status)) return exchange;
    const Text next = ResolveRedirect(hopUrl, LocationOf(raw));
    if (next.empty()) {
      report.Set(RequestOutcome::BadRedirect, status);
      return nullptr;
    }
    // Leaving https for http would send the rest of the exchange (the
    // request, its cookies, the answer) in clear: refused, never followed.
    if (IsHttps(hopUrl) && !IsHttps(next)) {
      report.Set(RequestOutcome::InsecureRedirect, status);
      return nullptr;
    }
    if (hops == kMaxRedirectHops) {
      report.Set(RequestOutcome::TooManyRedirects, status);
      return nullptr;
    }
    if (RedirectTurnsIntoGet(status, kVerbs[method])) {
      method = kMethodGet;
      turnedIntoGet = true;
    }
    hopUrl = next;
  }
}

// The final answer's body through the 1 KB read call, sized once from its
// Content-Length (capped by maxBody). A body that breaks off is kept as far
// as it came, with the read's error in *readError. False, with the report
// set, when it grew past maxBody.
bool ReadBody(Exchange& exchange, const WebRequestOptions& options, StatusReport& report,
              Bytes* result, std::uint32_t* readError) {
  const Text& rawHeaders = exchange.rawHeaders();
  std::size_t announced = AnnouncedLength(rawHeaders);
  if (options.maxBody != 0 && announced > options.maxBody) announced = options.maxBody;
  result->reserve(announced);
  char block[kReadBlock];
  for (;;) {
    std::uint32_t got = 0;
    if (!inet::InternetReadFile(exchange.request(), block, kReadBlock, &got)) {
      *readError = inet::LastError();
      return true;
    }
    if (got == 0) return true;
    if (options.maxBody != 0 && result->size() + got > options.maxBody) {
      // Nothing more is read: closing the handles ends the transfer.
      report.Set(RequestOutcome::TooLarge, HttpStatusOf(rawHeaders));
      return false;
    }
    result->append(block, got);
  }
}

// What the caller asked to see of the answer besides its body.
void HandOver(const Text& rawHeaders, const RequestBody& body, const WebRequestOptions& options) {
  if (body.useText && options.postBytes) *options.postBytes = body.fromText;
  if (options.receivedHeaders) *options.receivedHeaders = rawHeaders;
  const Text* const cookieText = options.cookieJar ? nullptr : options.cookies;
  Text received = CookiesSet(rawHeaders);
  if (options.mergeCookies && cookieText) received = MergeCookies(*options.cookies, received);
  if (options.receivedCookies) *options.receivedCookies = received;
}

}  // namespace

Bytes WebRequest(const Text& url, const WebRequestOptions& options) {
  StatusReport report(options.status, options.cancel);
  const Text* const cookieText = options.cookieJar ? nullptr : options.cookies;
  // Control bytes in the URL (also the Referer line), the proxy or the cookies
  // could split a line and add headers of the text's choosing: never sent.
  if (!IsSafeLineText(url) || !IsSafeLineText(options.proxy) ||
      (cookieText && !IsSafeLineText(*cookieText))) {
    report.Set(RequestOutcome::UnsafeInput);
    return {};
  }
  Text h = options.normalizeHeaders ? NormalizeHeaders(options.headers) : options.headers;
  const int method =
      options.method < kMethodGet || options.method > kMethodConnect ? kMethodGet : options.method;
  const Text agent = AgentOf(h);
  if (options.completeHeaders) CompleteHeaders(h, url, method);

  std::uint32_t flags = inet::kFlagReload | inet::kFlagNeedFile | inet::kFlagNoAutoRedirect;
  if (options.cookies || options.cookieJar) flags |= inet::kFlagNoCookies;
  RequestBody body;
  PrepareBody(method, options, body);

  std::unique_ptr<Exchange> exchange =
      SendFollowingRedirects(url, method, agent, h, flags, body, options, report);
  if (!exchange) return {};
  const Text rawHeaders = exchange->rawHeaders();
  Bytes result;
  std::uint32_t readError = 0;
  if (!ReadBody(*exchange, options, report, &result, &readError)) return {};
  exchange.reset();
  // Nothing of a cancelled request reaches the caller.
  if (report.Cancelled()) {
    report.Set(RequestOutcome::Cancelled);
    return {};
  }
  const int httpStatus = HttpStatusOf(rawHeaders);
  if (readError != 0) {
    report.Set(OutcomeOf(readError), httpStatus, readError);
  } else {
    report.Set(RequestOutcome::Answered, httpStatus);
  }
  HandOver(rawHeaders, body, options);
  return result;
}

}  // namespace ktv
