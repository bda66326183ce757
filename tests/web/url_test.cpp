// URL cutting: host, port and path of well-formed and odd URLs.
#include "web/url.h"

#include <gtest/gtest.h>

#include <utility>

#include "tests/support/text_print.h"

namespace ktv {
namespace {

struct UrlCase {
  const char* url;
  const char* host;          // ExtractHost(url)
  const char* hostWithPort;  // ExtractHost(url, true)
  int port;
  const char* path;
};

// "\x81\x41" (a Chinese character whose second byte is "A") and "\xB0\x7C"
// (second byte "|") check that lower-casing and searching step over
// double-byte characters whole.
const UrlCase kUrlCases[] = {
    {"http://Host.LAN/A/b?x=1", "host.lan", "host.lan", 80, "/A/b?x=1"},
    {"HTTPS://Host.lan", "host.lan", "host.lan", 443, "/"},
    {"https://host.lan:81/x", "host.lan", "host.lan:81", 81, "/x"},
    {"HTTP://EXAMPLE.COM:8080/Path#Frag", "example.com", "example.com:8080", 8080,
     "/Path#Frag"},
    {"host.lan/a", "host.lan", "host.lan", 80, "/a"},
    {"Host.Lan:8000", "host.lan", "host.lan:8000", 8000, "/"},
    {"http://host.lan:/x", "host.lan", "host.lan:", 0, "/x"},
    {"http://host.lan:99999/", "host.lan", "host.lan:99999", 99999, "/"},
    // No "/" before the query: the host runs to the "/" appended at the end.
    {"http://host.lan?q=1", "host.lan?q=1", "host.lan?q=1", 80, "/"},
    {"https://a.lan/x:y", "a.lan", "a.lan", 443, "/x:y"},
    // An inner "http://" is taken for the scheme.
    {"host.lan/?u=http://b.lan/", "b.lan", "b.lan", 80, "/"},
    // User information is not recognised.
    {"http://user:pw@host.lan/p", "user", "user:pw@host.lan", 0, "/p"},
    {"http://user:8080x@host.lan/p", "user", "user:8080x@host.lan", 8080, "/p"},
    // The path is taken from the caller's text, after the host found again
    // with letter case ignored.
    {"http://WWW.X.CN/www/Q", "www.x.cn", "www.x.cn", 80, "/www/Q"},
    {"http://\x81\x41\xB0\x7C.cn/\xD6\xD0\xCE\xC4?K=\x81\x41", "\x81\x41\xB0\x7C.cn",
     "\x81\x41\xB0\x7C.cn", 80, "/\xD6\xD0\xCE\xC4?K=\x81\x41"},
    {"HTTP://\x81\x41Z.CN:81/A", "\x81\x41z.cn", "\x81\x41z.cn:81", 81, "/A"},
    // Empty and scheme-only URLs.
    {"", "", "", 80, "/"},
    {"/", "", "", 80, "/"},
    {"http://", "", "", 80, "//"},
    {"https://", "", "", 443, "//"},
    {"https:", "https", "https:", 0, "/"},
    // A lone lead byte at the end swallows the "/" appended after it, so no
    // end marker is found and the host is empty.
    {"http://host.lan\xB0", "", "", 80, "//host.lan\xB0"},
    {"http://host.lan/\xB0", "host.lan", "host.lan", 80, "/\xB0"},
};

TEST(UrlTest, DissectsUrls) {
  for (const UrlCase& c : kUrlCases) {
    SCOPED_TRACE(::testing::PrintToString(Text(c.url)));
    EXPECT_EQ(ExtractHost(c.url), Text(c.host));
    EXPECT_EQ(ExtractHost(c.url, true), Text(c.hostWithPort));
    EXPECT_EQ(ExtractPort(c.url), c.port);
    EXPECT_EQ(ExtractPath(c.url), Text(c.path));
  }
}

TEST(UrlTest, LeavesTheCallersUrlAlone) {
  const Text url("HTTP://Host.LAN:81/A");
  const Text before = url;
  ExtractHost(url, true);
  ExtractPort(url);
  ExtractPath(url);
  EXPECT_EQ(url, before);
}

TEST(UrlTest, HidePasswordKeepsEverythingButThePassword) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://user:secret@p.lan:3128/", "http://user:***@p.lan:3128/"},
      {"user:secret@p.lan:3128", "user:***@p.lan:3128"},
      {"socks5://u:p@ss:w@rd@p.lan:1080", "socks5://u:***@p.lan:1080"},
      {"http://token@p.lan:1", "http://***@p.lan:1"},
      {"http://p.lan:1/a@b", "http://p.lan:1/a@b"},  // an @ in the path is no login
      {"p.lan:3128", "p.lan:3128"},
      {"", ""},
  };
  for (const auto& [address, shown] : cases) {
    SCOPED_TRACE(address);
    EXPECT_EQ(HidePassword(address), shown);
  }
}

TEST(UrlTest, PathIsNeverEmpty) {
  const char* const urls[] = {"x", ":", "?", "\xB0", "http://a", "https://a:1", "\xA1\xA1"};
  for (const char* url : urls) {
    SCOPED_TRACE(::testing::PrintToString(Text(url)));
    EXPECT_FALSE(ExtractPath(url).empty());
  }
}

}  // namespace
}  // namespace ktv
