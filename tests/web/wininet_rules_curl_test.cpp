// The WinINet rules the libcurl layer follows (web/curl/wininet_rules.h),
// checked without a transfer, and the handle checks of its entry points.
// Linux only: the Windows build has WinINet itself.
#include "web/curl/wininet_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "tests/support/text_print.h"
#include "web/inet.h"

namespace ktv::inet::curl {
namespace {

// "Name: value" pairs joined by "|", to compare a whole list at once.
std::string Joined(const HeaderList& list) {
  std::string out;
  for (const auto& [name, value] : list) {
    if (!out.empty()) out += "|";
    out += name + ": " + value;
  }
  return out;
}

struct ProxyCase {
  const char* list;
  const char* forHttp;
  const char* forHttps;
};

// WebRequest hands a plain-http proxy over as "http=host:port" and an https
// one bare; other callers may give any WinINet list.
const ProxyCase kProxyCases[] = {
    {"p.lan:8080", "p.lan:8080", "p.lan:8080"},
    {"http=p.lan:1", "p.lan:1", ""},
    {"HTTPS=s.lan:2 http=p.lan:1", "p.lan:1", "s.lan:2"},
    {"a.lan:1;b.lan:2", "a.lan:1", "a.lan:1"},
    {";; ftp=f.lan:1  d.lan:3", "d.lan:3", "d.lan:3"},
    {"https=s.lan:2;d.lan:3", "d.lan:3", "s.lan:2"},
    {"", "", ""},
};

TEST(WinInetRulesTest, ProxyForScheme) {
  for (const ProxyCase& c : kProxyCases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(ProxyFor(c.list, false), c.forHttp);
    EXPECT_EQ(ProxyFor(c.list, true), c.forHttps);
  }
}

TEST(WinInetRulesTest, ProxyUrl) {
  EXPECT_EQ(ProxyUrl("p.lan"), "http://p.lan:80");
  EXPECT_EQ(ProxyUrl("p.lan:8080"), "http://p.lan:8080");
  EXPECT_EQ(ProxyUrl("http://p.lan:8080//"), "http://p.lan:8080");
  EXPECT_EQ(ProxyUrl("https://p.lan/"), "http://p.lan:80");
}

struct HeaderCase {
  const char* verb;
  std::size_t bodySize;
  const char* agent;
  const char* callerText;
  const char* expected;
};

const HeaderCase kHeaderCases[] = {
    {"GET", 0, "A/1", "", "User-Agent: A/1"},
    {"GET", 3, "A/1", "", "Content-Length: 3|User-Agent: A/1"},
    {"POST", 0, "A/1", "", "Content-Length: 0|User-Agent: A/1"},
    {"HEAD", 0, "", "", "Content-Length: 0"},
    // A name given again replaces the earlier line and goes to the end, in
    // the letter case it was given in; an empty value only removes it.
    {"GET", 0, "A/1", "user-agent: B/2\r\nX: 1", "user-agent: B/2|X: 1"},
    {"POST", 5, "A/1", "content-length:", "User-Agent: A/1"},
    {"GET", 0, "", "a: 1\nb: 2\r\nA: 3", "b: 2|A: 3"},
    // Blanks around names and values go; lines without a name or ':' are skipped.
    {"GET", 0, "", "no colon\r\n: v\r\n \tx\t :  y \t\r\n\r\n", "x: y"},
    {"GET", 0, "", "k: a: b", "k: a: b"},
};

TEST(WinInetRulesTest, RequestHeaders) {
  for (const HeaderCase& c : kHeaderCases) {
    SCOPED_TRACE(std::string(c.verb) + " " + c.callerText);
    EXPECT_EQ(Joined(RequestHeaders(c.verb, c.bodySize, c.agent, c.callerText)), c.expected);
  }
}

struct PathCase {
  const char* path;
  const char* target;  // request line
  const char* url;     // given to libcurl
};

const PathCase kPathCases[] = {
    {"/a b", "/a%20b", "/a%20b"},
    {"/x?q=1&r=%41#f", "/x?q=1&r=%41#f", "/x?q=1&r=%41#f"},
    {"/\x01\"<>\\^`{|}~", "/\x01\"<>\\^`{|}~", "/%01%22%3C%3E%5C%5E%60%7B%7C%7D~"},
    {"/\xD6\xD0\x7F", "/\xD6\xD0\x7F", "/%D6%D0%7F"},
};

TEST(WinInetRulesTest, PathEscaping) {
  for (const PathCase& c : kPathCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(EscapeTarget(c.path), c.target);
    EXPECT_EQ(EscapeForUrl(c.path), c.url);
  }
}

struct HopCase {
  const char* host;
  int port;
  bool secure;
  const char* url;
  const char* proxyTarget;  // request line through a proxy
};

const HopCase kHopCases[] = {
    {"a.lan", 80, false, "http://a.lan/p%20q", "http://a.lan:80/p%20q"},
    {"a.lan", 8080, false, "http://a.lan:8080/p%20q", "http://a.lan:8080/p%20q"},
    {"a.lan", 443, true, "https://a.lan/p%20q", "/p%20q"},
    {"a.lan", 80, true, "https://a.lan:80/p%20q", "/p%20q"},
    {"::1", 80, false, "http://[::1]/p%20q", "http://[::1]:80/p%20q"},
    {"fe80::2", 8443, true, "https://[fe80::2]:8443/p%20q", "/p%20q"},
};

TEST(WinInetRulesTest, HopUrlAndTarget) {
  for (const HopCase& c : kHopCases) {
    SCOPED_TRACE(c.url);
    Hop hop{.verb = "GET", .host = c.host, .port = c.port, .secure = c.secure, .path = "/p q"};
    EXPECT_EQ(HopUrl(hop), c.url);
    EXPECT_EQ(RequestTarget(hop, true), c.proxyTarget);
    EXPECT_EQ(RequestTarget(hop, false), "/p%20q");
  }
  EXPECT_EQ(Unbracketed("[::1]"), "::1");
  EXPECT_EQ(Unbracketed("a.lan"), "a.lan");
}

struct RedirectCase {
  long status;
  const char* verb;
  bool redirect;
  const char* nextVerb;
  bool keepsBody;  // and its Content-Length and Content-Type
};

const RedirectCase kRedirectCases[] = {
    {301, "POST", true, "GET", false},  {302, "POST", true, "GET", false},
    {303, "POST", true, "GET", false},  {303, "PUT", true, "GET", false},
    {303, "HEAD", true, "HEAD", true},  {301, "PUT", true, "PUT", true},
    {302, "DELETE", true, "DELETE", true}, {307, "POST", true, "POST", true},
    {308, "PUT", true, "PUT", true},    {300, "POST", false, "", true},
    {304, "GET", false, "", true},      {305, "GET", false, "", true},
};

TEST(WinInetRulesTest, Redirects) {
  const std::string body = "a=1";
  for (const RedirectCase& c : kRedirectCases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.verb);
    EXPECT_EQ(IsRedirect(c.status), c.redirect);
    if (!c.redirect) continue;
    Hop next{.verb = c.verb, .host = "a.lan", .body = &body};
    HeaderList headers = RequestHeaders(c.verb, body.size(), "A/1", "Content-Type: t/x");
    FollowRedirect(c.status, next, headers);
    EXPECT_EQ(next.verb, c.nextVerb);
    EXPECT_EQ(next.body != nullptr, c.keepsBody);
    EXPECT_EQ(Joined(headers), c.keepsBody
                                   ? "Content-Length: 3|User-Agent: A/1|Content-Type: t/x"
                                   : "User-Agent: A/1");
  }
}

// The security flags relax libcurl's checks only as far as they relax
// WinINet's, and a refusal comes back as the WinINet error naming its cause.
TEST(WinInetRulesTest, Certificates) {
  EXPECT_FALSE(IgnoresChainChecks(0));
  EXPECT_FALSE(IgnoresChainChecks(0xC080));  // what WebRequest sets
  EXPECT_FALSE(IgnoresChainChecks(kSecurityIgnoreUnknownCa));
  EXPECT_FALSE(IgnoresChainChecks(kSecurityIgnoreUnknownCa | kSecurityIgnoreCertDateInvalid));
  EXPECT_TRUE(IgnoresChainChecks(kSecurityIgnoreUnknownCa | kSecurityIgnoreCertDateInvalid |
                                 kSecurityIgnoreWrongUsage));
  EXPECT_TRUE(IgnoresChainChecks(0x1F380));  // a run that trusts any certificate

  struct Case {
    long verifyResult;  // X509_V_ERR_* values
    std::uint32_t error;
  };
  const Case cases[] = {
      {0, kErrorInternetSecCertCnInvalid},   {1, kErrorInternetSecCertCnInvalid},
      {62, kErrorInternetSecCertCnInvalid},  {64, kErrorInternetSecCertCnInvalid},
      {9, kErrorInternetSecCertDateInvalid}, {10, kErrorInternetSecCertDateInvalid},
      {18, kErrorInternetInvalidCa},         {19, kErrorInternetInvalidCa},
      {20, kErrorInternetInvalidCa},         {21, kErrorInternetInvalidCa},
      {23, kErrorInternetSecCertRevoked},    {26, kErrorInternetSecCertError},
      {7, kErrorInternetSecCertError},
  };
  for (const Case& c : cases) EXPECT_EQ(CertificateError(c.verifyResult), c.error) << c.verifyResult;
}

TEST(WinInetRulesTest, TimeOuts) {
  // 0 and anything beyond int's range mean the longest time-out.
  EXPECT_EQ(ClampTimeout(0), INT_MAX);
  EXPECT_EQ(ClampTimeout(1), 1);
  EXPECT_EQ(ClampTimeout(0x7FFFFFFFu), INT_MAX);
  EXPECT_EQ(ClampTimeout(0x80000000u), INT_MAX);
  EXPECT_EQ(ClampTimeout(0xFFFFFFFFu), INT_MAX);
  // A silence is counted in whole seconds, rounded up, and the longest
  // time-out does not overflow on the way.
  EXPECT_EQ(SilenceSeconds(1), 1);
  EXPECT_EQ(SilenceSeconds(1000), 1);
  EXPECT_EQ(SilenceSeconds(1001), 2);
  EXPECT_EQ(SilenceSeconds(INT_MAX), 2147484);
}

// The entry points tell live handles of the right kind from the rest, with
// WinINet's error codes; nothing here reaches the network.
TEST(WinInetRulesTest, HandleChecks) {
  EXPECT_EQ(InternetOpenA("A/1", kOpenTypeProxy, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(LastError(), kErrorInvalidParameter);
  EXPECT_EQ(InternetOpenA("A/1", 2, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(LastError(), kErrorInvalidParameter);

  UniqueHandle internet(InternetOpenA("A/1", kOpenTypeDirect, nullptr, nullptr, 0));
  ASSERT_TRUE(internet);
  // An internet handle is not a connection.
  EXPECT_EQ(HttpOpenRequestA(internet.get(), "GET", "/", nullptr, nullptr, nullptr, 0, 0),
            nullptr);
  EXPECT_EQ(LastError(), kErrorInvalidHandle);
  EXPECT_EQ(InternetConnectA(internet.get(), "", 80, nullptr, nullptr, kServiceHttp, 0, 0),
            nullptr);
  EXPECT_EQ(LastError(), kErrorInvalidParameter);

  UniqueHandle connection(
      InternetConnectA(internet.get(), "a.invalid", 80, nullptr, nullptr, kServiceHttp, 0, 0));
  ASSERT_TRUE(connection);
  UniqueHandle request(
      HttpOpenRequestA(connection.get(), "GET", "/", nullptr, nullptr, nullptr, 0, 0));
  ASSERT_TRUE(request);

  const std::uint32_t flags = kSecurityIgnoreUnknownCa;
  EXPECT_FALSE(InternetSetOptionA(connection.get(), kOptionSecurityFlags, &flags, sizeof flags));
  EXPECT_EQ(LastError(), kErrorInternetIncorrectHandleType);
  EXPECT_TRUE(InternetSetOptionA(request.get(), kOptionSecurityFlags, &flags, sizeof flags));
  EXPECT_FALSE(InternetSetOptionA(request.get(), 9999, &flags, sizeof flags));
  EXPECT_EQ(LastError(), kErrorInternetInvalidOption);

  // Nothing to read or query before the request is sent.
  char buffer[16];
  std::uint32_t length = sizeof buffer;
  EXPECT_FALSE(InternetReadFile(request.get(), buffer, sizeof buffer, &length));
  EXPECT_EQ(LastError(), kErrorInternetIncorrectHandleState);
  EXPECT_FALSE(HttpQueryInfoA(request.get(), kQueryRawHeadersCrlf, buffer, &length, nullptr));
  EXPECT_EQ(LastError(), kErrorInternetIncorrectHandleState);

  // A closed handle is gone for good: a second close fails instead of
  // freeing it again.
  Handle stale = request.get();
  request.reset();
  EXPECT_FALSE(InternetCloseHandle(stale));
  EXPECT_EQ(LastError(), kErrorInvalidHandle);
  EXPECT_FALSE(InternetReadFile(stale, buffer, sizeof buffer, &length));
  EXPECT_EQ(LastError(), kErrorInvalidHandle);
}

}  // namespace
}  // namespace ktv::inet::curl
