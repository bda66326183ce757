// The checks on a catalogue base URL: which are taken, which are refused and
// why.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/catalogue/catalogue.h"
#include "app/catalogue/catalogue_address.h"
#include "app/words/ui_texts.h"
#include "text/charset.h"
#include "tests/support/text_print.h"
#include "text/text.h"

namespace ktv {
namespace {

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
    // ASSERT rather than EXPECT, because the next line dereferences the optional; the refusal
    // reason is printed if it is empty.
    ASSERT_TRUE(base.has_value()) << reason.str();
    EXPECT_EQ(*base, Text(c.base));
  }
}

TEST(CatalogueBase, RefusedUrls) {
  struct Case {
    std::string url;
    ui::UiText why;  // the reason given
  };
  const Case cases[] = {
      {"", ui::kAddressEmpty},
      {"ftp://host", ui::kAddressNoScheme},
      {"host:8080", ui::kAddressNoScheme},
      {"http:/host", ui::kAddressNoScheme},
      {"httpx://host", ui::kAddressNoScheme},
      {"http://", ui::kHostMissing},
      {"http:///", ui::kHostMissing},
      {"http://:8080", ui::kHostMissing},
      {"http://host/path", ui::kAddressPath},
      {"http://host//", ui::kAddressPath},
      {"http://host/isearch.asp", ui::kAddressPath},
      {"http://host?x=1", ui::kAddressQuery},
      {"http://host/?x=1", ui::kAddressPath},
      {"http://host#top", ui::kAddressFragment},
      {"http://user:pw@host", ui::kAddressUser},
      {"http://@host", ui::kAddressUser},
      {"http://[::1]:8080", ui::kAddressIpv6},
      {"http://host:", ui::kPortRange},
      {"http://host:0", ui::kPortRange},
      {"http://host:65536", ui::kPortRange},
      {"http://host:123456", ui::kPortRange},
      {"http://host:80a", ui::kPortRange},
      {"http://host:-1", ui::kPortRange},
      {"http://host:80:81", ui::kPortRange},
      {"http://ho_st", ui::kHostLetters},
      {"http://h\xC3\xA9te.example", ui::kHostLetters},
      {"http://host.", ui::kHostEmptyPart},
      {"http://.host", ui::kHostEmptyPart},
      {"http://a..b", ui::kHostEmptyPart},
      {"http://-host", ui::kHostHyphen},
      {"http://host-.example", ui::kHostHyphen},
      {"http://" + std::string(64, 'a') + ".example", ui::kHostPartTooLong},
      {"http://" + std::string(250, 'a').replace(60, 1, ".").replace(120, 1, ".")
                       .replace(180, 1, ".") + ".example", ui::kHostTooLong},
      {"http://host name", ui::kAddressSpace},
      {" http://host", ui::kAddressSpace},
      {"http://host\t", ui::kAddressSpace},
      {"http://host\r\nX-Injected: 1", ui::kAddressSpace},
      {"http://host\x7F", ui::kAddressSpace},
  };
  for (const Case& c : cases) {
    // PrintToString shows control bytes such as CR, LF, tab and 0x7F escaped in the trace instead
    // of sending them raw to the terminal.
    SCOPED_TRACE(::testing::PrintToString(c.url));
    Text reason;
    EXPECT_FALSE(CheckCatalogueBase(Text(c.url), &reason).has_value());
    // The reason comes back in GBK, so it is compared with the GBK form of the expected text and
    // shown as UTF-8 if the check fails.
    EXPECT_EQ(reason, c.why.Gbk()) << Utf8Of(reason).str();
  }
}

// The built-in base must pass the same checks a user's base does and come back byte for byte as it
// is.
TEST(CatalogueBase, BuiltInBaseIsAcceptedUnchanged) {
  Text reason;
  const std::optional<Text> base = CheckCatalogueBase(BuiltInCatalogueBase(), &reason);
  ASSERT_TRUE(base.has_value()) << reason.str();
  EXPECT_EQ(*base, BuiltInCatalogueBase());
}

}  // namespace
}  // namespace ktv
