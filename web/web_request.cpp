// WebRequest: one request through the transport of web/inet.h, from the
// caller's options to the body, headers and cookies that came back.
#include "web/web_request.h"

#include <cstdint>
#include <iterator>
#include <string>

#include "text/slicing.h"
#include "text/text_ops.h"
#include "web/cookies.h"
#include "web/headers.h"
#include "web/inet.h"
#include "web/line_safety.h"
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
constexpr std::uint32_t kSecurityFlags =
    inet::kSecurityIgnoreRevocation | inet::kSecurityIgnoreUnknownCa |
    inet::kSecurityIgnoreWrongUsage | inet::kSecurityIgnoreCertCnInvalid |
    inet::kSecurityIgnoreCertDateInvalid | inet::kSecurityIgnoreRedirectToHttps |
    inet::kSecurityIgnoreRedirectToHttp | inet::kSecurityIgnoreWeakSignature;
static_assert(kSecurityFlags == 0x1F380u);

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

// Hands the request handle to the caller's cancel while the transfer runs,
// and takes it back at the end of the scope; a handle closed by a cancel is
// not closed again.
class CancelScope {
 public:
  CancelScope(RequestCancel* cancel, inet::UniqueHandle& request)
      : cancel_(cancel), request_(request) {
    attached_ = cancel_ == nullptr || cancel_->Attach(request_.get());
  }
  ~CancelScope() {
    if (cancel_ && attached_ && cancel_->Detach()) request_.release();
  }
  CancelScope(const CancelScope&) = delete;
  CancelScope& operator=(const CancelScope&) = delete;
  bool attached() const { return attached_; }

 private:
  RequestCancel* cancel_;
  inet::UniqueHandle& request_;
  bool attached_ = false;
};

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

}  // namespace

Bytes WebRequest(const Text& url, const WebRequestOptions& options) {
  StatusReport report(options.status, options.cancel);
  // Control bytes in the URL (also the Referer line), the proxy or the cookies
  // could split a line and add headers of the text's choosing: never sent.
  if (!IsSafeLineText(url) || !IsSafeLineText(options.proxy) ||
      (options.cookies && !IsSafeLineText(*options.cookies))) {
    report.Set(RequestOutcome::UnsafeInput);
    return {};
  }
  Text h = options.normalizeHeaders ? NormalizeHeaders(options.headers) : options.headers;
  const int method =
      options.method < kMethodGet || options.method > kMethodConnect ? kMethodGet : options.method;
  const bool secure = ToLower(TextLeft(url, 8)) == Text("https://");
  const Text agent = AgentOf(h);

  inet::UniqueHandle internet;
  if (options.proxy.empty()) {
    internet = inet::UniqueHandle(
        inet::InternetOpenA(agent.c_str(), inet::kOpenTypeDirect, nullptr, nullptr, 0));
  } else {
    const Text proxy = secure ? options.proxy : Text("http=") + options.proxy;
    internet = inet::UniqueHandle(
        inet::InternetOpenA(agent.c_str(), inet::kOpenTypeProxy, proxy.c_str(), "", 0));
  }
  if (!internet) {
    report.Fail();
    return {};
  }

  const UrlParts parts = ParseUrl(url);
  inet::UniqueHandle connection(inet::InternetConnectA(internet.get(), parts.host.c_str(),
                                                       parts.port, nullptr, nullptr,
                                                       inet::kServiceHttp, 0, 0));
  if (!connection) {
    report.Fail();
    return {};
  }

  std::uint32_t flags = inet::kFlagReload | inet::kFlagNeedFile;
  if (options.cookies) flags |= inet::kFlagNoCookies;
  if (options.noRedirect) flags |= inet::kFlagNoAutoRedirect;
  flags |= secure ? inet::kFlagSecure : inet::kFlagIgnoreRedirectToHttps;
  inet::UniqueHandle request(inet::HttpOpenRequestA(connection.get(), kVerbs[method],
                                                    parts.path.c_str(), "HTTP/1.1", nullptr,
                                                    nullptr, flags, 0));
  if (!request) {
    report.Fail();
    return {};
  }
  const CancelScope cancelScope(options.cancel, request);
  if (!cancelScope.attached()) {
    report.Set(RequestOutcome::Cancelled);
    return {};
  }

  const std::uint32_t security = kSecurityFlags;
  inet::InternetSetOptionA(request.get(), inet::kOptionSecurityFlags, &security,
                           sizeof security);

  if (options.completeHeaders) CompleteHeaders(h, url, method);
  if (options.cookies && !options.cookies->empty()) {
    const Text& cookies = *options.cookies;
    h += FindText(cookies, "Cookie:") != -1 ? Text("\r\n") + cookies
                                            : Text("\r\nCookie: ") + cookies;
  }

  if (!IsSafeHeaderText(h)) {
    report.Set(RequestOutcome::UnsafeInput);
    return {};
  }

  // Every verb but GET carries a body, possibly empty. The caller's postBytes
  // receives postText's bytes only once a request has actually been made.
  Bytes textBytes;
  const Bytes* body = nullptr;
  bool storeBody = false;
  if (method != kMethodGet) {
    if (options.postBytes && !options.postBytes->empty()) {
      body = options.postBytes;
    } else {
      textBytes = TextToBytes(options.postText);
      body = &textBytes;
      storeBody = options.postBytes != nullptr;
    }
  }
  const bool sent = inet::HttpSendRequestA(
      request.get(), h.empty() ? nullptr : h.c_str(), static_cast<std::uint32_t>(h.length()),
      body ? body->data() : nullptr, body ? static_cast<std::uint32_t>(body->size()) : 0);
  // No answer at all (refused, unresolvable, timed out): nothing was
  // received, so the caller's variables stay as they were.
  if (!sent || report.Cancelled()) {
    report.Fail();
    return {};
  }

  const Text rawHeaders = RawHeaders(request.get());
  Bytes result;
  std::size_t announced = AnnouncedLength(rawHeaders);
  if (options.maxBody != 0 && announced > options.maxBody) announced = options.maxBody;
  result.reserve(announced);
  char block[kReadBlock];
  // A body that breaks off is kept as far as it came; the status says so.
  std::uint32_t readError = 0;
  for (;;) {
    std::uint32_t got = 0;
    if (!inet::InternetReadFile(request.get(), block, kReadBlock, &got)) {
      readError = inet::LastError();
      break;
    }
    if (got == 0) break;
    if (options.maxBody != 0 && result.size() + got > options.maxBody) {
      // Nothing more is read: closing the handles ends the transfer.
      report.Set(RequestOutcome::TooLarge, HttpStatusOf(rawHeaders));
      return {};
    }
    result.append(block, got);
  }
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

  if (storeBody) *options.postBytes = textBytes;

  if (options.receivedHeaders) *options.receivedHeaders = rawHeaders;
  Text received = CookiesSet(rawHeaders);
  if (options.mergeCookies && options.cookies) received = MergeCookies(*options.cookies, received);
  if (options.receivedCookies) *options.receivedCookies = received;
  return result;
}

}  // namespace ktv
