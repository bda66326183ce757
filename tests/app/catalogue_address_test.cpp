// The checks on a catalogue base URL: which are taken, which are refused and
// why.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/catalogue/catalogue.h"
#include "app/catalogue/catalogue_address.h"
#include "tests/support/text_print.h"
#include "text/text.h"

namespace ktv {
namespace {

bool Contains(const Text& text, const std::string& part) {
  return text.str().find(part) != std::string::npos;
}

TEST(CatalogueBase, AcceptedUrls) {
  struct Case {
    const char* url;
    const char* base;
  };
  const Case cases[] = {
      {"http://127.0.0.1:47823", "http://127.0.0.1:47823"},
      {"http://localhost", "http://localhost"},
      {"https://ktv.example.org", "https://ktv.example.org"},
      {"https://ktv.example.org:8443", "https://ktv.example.org:8443"},
      {"http://a-b.c-d.example", "http://a-b.c-d.example"},
      {"HTTP://Host.Example:80", "HTTP://Host.Example:80"},  // kept as given
      {"http://host:1", "http://host:1"},
      {"http://host:65535", "http://host:65535"},
      {"http://host:08080", "http://host:08080"},
      {"http://127.0.0.1:47823/", "http://127.0.0.1:47823"},  // one slash names the same base
      {"https://x/", "https://x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Text reason;
    const std::optional<Text> base = CheckCatalogueBase(c.url, &reason);
    ASSERT_TRUE(base.has_value()) << reason.str();
    EXPECT_EQ(*base, Text(c.base));
  }
}

TEST(CatalogueBase, RefusedUrls) {
  struct Case {
    std::string url;
    const char* why;  // part of the reason given
  };
  const Case cases[] = {
      {"", "empty"},
      {"ftp://host", "http:// or https://"},
      {"host:8080", "http:// or https://"},
      {"http:/host", "http:// or https://"},
      {"httpx://host", "http:// or https://"},
      {"http://", "no host"},
      {"http:///", "no host"},
      {"http://:8080", "no host"},
      {"http://host/path", "path"},
      {"http://host//", "path"},
      {"http://host/isearch.asp", "path"},
      {"http://host?x=1", "query"},
      {"http://host/?x=1", "path"},
      {"http://host#top", "fragment"},
      {"http://user:pw@host", "user name or password"},
      {"http://@host", "user name or password"},
      {"http://[::1]:8080", "IPv6"},
      {"http://host:", "port"},
      {"http://host:0", "port"},
      {"http://host:65536", "port"},
      {"http://host:123456", "port"},
      {"http://host:80a", "port"},
      {"http://host:-1", "port"},
      {"http://host:80:81", "port"},
      {"http://ho_st", "letters, digits, dots and hyphens"},
      {"http://h\xC3\xA9te.example", "letters, digits, dots and hyphens"},
      {"http://host.", "empty part"},
      {"http://.host", "empty part"},
      {"http://a..b", "empty part"},
      {"http://-host", "hyphen"},
      {"http://host-.example", "hyphen"},
      {"http://" + std::string(64, 'a') + ".example", "longer than 63"},
      {"http://" + std::string(250, 'a').replace(60, 1, ".").replace(120, 1, ".")
                       .replace(180, 1, ".") + ".example", "longer than 253"},
      {"http://host name", "space or a control character"},
      {" http://host", "space or a control character"},
      {"http://host\t", "space or a control character"},
      {"http://host\r\nX-Injected: 1", "space or a control character"},
      {"http://host\x7F", "space or a control character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.url));
    Text reason;
    EXPECT_FALSE(CheckCatalogueBase(Text(c.url), &reason).has_value());
    EXPECT_TRUE(Contains(reason, c.why)) << reason.str();
  }
}

TEST(CatalogueBase, BuiltInBaseIsAcceptedUnchanged) {
  Text reason;
  const std::optional<Text> base = CheckCatalogueBase(BuiltInCatalogueBase(), &reason);
  ASSERT_TRUE(base.has_value()) << reason.str();
  EXPECT_EQ(*base, BuiltInCatalogueBase());
}

}  // namespace
}  // namespace ktv
