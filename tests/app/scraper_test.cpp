// Reading the catalogue's answers: answer bytes to the page in GBK, and a
// detail page to the address a route opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/catalogue/scraper.h"
#include "tests/support/text_print.h"
#include "text/text.h"

namespace ktv {
namespace {

TEST(AnswerToPage, GbkWithEveryQuoteRemoved) {
  struct Case {
    const char* name;
    std::string answer;  // UTF-8, as the catalogue sends it
    Text page;
  };
  const Case cases[] = {
      {"quoted attributes", "<a href=\"/imv.asp?id=1\" class=\"link\">", "<a href=/imv.asp?id=1 class=link>"},
      {"Chinese before a quote", "\xE4\xB8\xAD\"", "\xD6\xD0"},
      {"euro sign before a quote", "\xE2\x82\xAC\"x\"", "\x80x"},
      {"U+F8F5 (0xFF) before a quote", "\xEF\xA3\xB5\"\"", "\xFF"},
      {"a character that reorders text has no GBK form", "a\xE2\x80\xAE" "b\xE2\x81\xA6", "a?b?"},
      {"a zero byte becomes a space", std::string("a\"\0b", 4), "a b"},
      {"zero bytes before and after a quote", std::string("\0\"\0\xE4\xB8\xAD\0", 7), "  \xD6\xD0 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AnswerToPage(Bytes(c.answer)), c.page);
  }
}

TEST(FindRouteLink, PrefixAndTheTextUpToTheSemicolon) {
  using Kind = RouteLink::Kind;
  struct Case {
    const char* name;
    Text page;
    const char* marker;
    const char* prefix;
    Kind kind;
    Text url;
  };
  const Case cases[] = {
      {"net disk", "<script>window.location.href=https://pan.a/s/1;</script>", kNetDiskMarker, "https:",
       Kind::Url, "https://pan.a/s/1"},
      {"line 2 skips the https marker", "window.location.href=https://a;window.location.href=http://b/c;",
       kLine2Marker, "http:", Kind::Url, "http://b/c"},
      {"no semicolon", "window.location.href=https://pan.a/s/1", kNetDiskMarker, "https:", Kind::None, ""},
      {"nothing between marker and semicolon", "window.location.href=https:;", kNetDiskMarker, "https:",
       Kind::None, ""},
      // Found by fuzzing: 0x80 (the euro sign) and 0xFF are characters of
      // their own and take no byte of a marker after them.
      {"euro sign right before the marker", "\x80window.location.href=https://a/b;", kNetDiskMarker, "https:",
       Kind::Url, "https://a/b"},
      {"0xFF right before the semicolon", "window.location.href=http://a/\xFF;", kLine2Marker, "http:",
       Kind::Url, "http://a/\xFF"},
      {"a lead byte takes the first byte of the marker", "\xD6window.location.href=https://a/b;",
       kNetDiskMarker, "https:", Kind::None, ""},
      {"not a web address", "window.location.href=https:javascript:alert(1);", kNetDiskMarker, "https:",
       Kind::Invalid, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RouteLink link = FindRouteLink(c.page, c.marker, c.prefix);
    EXPECT_EQ(link.kind, c.kind);
    EXPECT_EQ(link.url, c.url);
  }
}

}  // namespace
}  // namespace ktv
