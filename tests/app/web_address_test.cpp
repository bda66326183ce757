// What may reach the desktop's opener, and what a scraped id becomes before
// it stands in a request target.
#include "app/catalogue/web_address.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/text_print.h"

namespace ktv {
namespace {

TEST(IsOpenableWebAddress, OnlyWebAddressesOpen) {
  struct Case {
    std::string url;
    bool opens;
  };
  // The check's bound only; that each build's opener survives an address
  // this long is shown by the opener tests (the Windows one under Wine).
  const std::string longest = "https://h.example/" + std::string(kMostWebAddressBytes - 18, 'a');
  const Case cases[] = {
      // Addresses the routes and the promotional link produce.
      {"https://pan.sample.lan/s/1016", true},
      {"http://dl2.sample.lan/mv/1016.mpg", true},
      {"https://www.ktvfinder.example", true},
      {"HTTPS://Host.Example/Path", true},
      {"http://127.0.0.1:47823/x?y=1&z=%20%E4%B8%AD#top", true},
      {"https://host:443", true},
      {"https://host:65535/", true},
      {"http://a-b.c?q", true},
      {"http://a.b/\xD6\xD0\xCE\xC4", true},  // Chinese in the path
      {longest, true},
      // Paths and programs.
      {"https:\\..\\..\\windows\\notepad.exe", false},
      {"https:\\\\host\\share\\x.exe", false},
      {"https:relative.exe", false},
      {"https:/one-slash.example/", false},
      {"https://host/a\\b", false},
      {"file:///C:/windows/notepad.exe", false},
      {"javascript:alert(1)", false},
      {"http:javascript:alert(1)", false},
      {"ftp://host/x", false},
      {"C:\\windows\\notepad.exe", false},
      // Arguments smuggled past a quote, and line or field breaks.
      {"https://host/\x80\" --new-window \"file:///C:/", false},
      {"https://host/a\"b", false},
      {"https://host/a'b", false},
      {"https://host/a b", false},
      {"https://host/a\tb", false},
      {"https://host/a\r\nb", false},
      {"https://host/a\x7F", false},
      // Hosts and ports.
      {"https://", false},
      {"https:///path", false},
      {"https://host:99999", false},
      {"https://host:0/", false},
      {"https://host:/", false},
      {"https://host:80x/", false},
      {"https://user@host/", false},
      {"https://[::1]/", false},
      {"https://ho_st/", false},
      {"https://\xD6\xD0.example/", false},
      {"", false},
      {longest + "a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url.size() > 80 ? c.url.substr(0, 40) + "... (" + std::to_string(c.url.size()) + " bytes)" : c.url);
    EXPECT_EQ(IsOpenableWebAddress(Text(std::string_view(c.url))), c.opens);
  }
}

TEST(IdForRequest, OnlyVisibleAsciiStays) {
  const struct {
    const char* id;
    const char* sent;
  } cases[] = {
      {"1016", "1016"},
      {"", ""},
      {"a-b_c.d~e%41", "a-b_c.d~e%41"},
      {"1009>x", "1009>x"},
      {"1\r\nX-Injected: 1", "1%0D%0AX-Injected:%201"},
      {"1\tx\x7F", "1%09x%7F"},
      {"\xD6\xD0", "%D6%D0"},
      {"\x80", "%80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(IdForRequest(c.id), Text(c.sent));
  }
}

}  // namespace
}  // namespace ktv
