// Where a redirect leads: Location forms resolved against the URL that got
// them, and the ones that cannot be followed.
#include "web/redirect.h"

#include <gtest/gtest.h>

#include "tests/support/text_print.h"

namespace ktv {
namespace {

TEST(ResolveRedirect, FollowsEachLocationForm) {
  struct Case {
    const char* from;
    const char* location;
    const char* to;  // "" : cannot be followed
  };
  const Case cases[] = {
      // Absolute, scheme in any case; the host and port as given.
      {"http://a.lan/x", "https://B.lan:8443/y?q=1", "https://B.lan:8443/y?q=1"},
      {"http://a.lan/x", "HTTP://b.lan", "http://b.lan/"},
      {"http://a.lan/x", "http://b.lan?q=1", "http://b.lan/?q=1"},
      // Scheme-relative keeps the current scheme.
      {"https://a.lan/x", "//b.lan/y", "https://b.lan/y"},
      // Host-relative and relative, with the port of the current URL.
      {"http://a.lan:8080/d/e?old=1", "/f", "http://a.lan:8080/f"},
      {"http://a.lan:8080/d/e?old=1", "f?n=2", "http://a.lan:8080/d/f?n=2"},
      {"http://a.lan/d/e/g", "../f", "http://a.lan/d/f"},
      {"http://a.lan/d/e", "./f/./g/..", "http://a.lan/d/f/"},
      {"http://a.lan/d", "../../../f", "http://a.lan/f"},
      {"http://a.lan/d/e?old=1", "?new=2", "http://a.lan/d/e?new=2"},
      // A URL without a scheme counts as http; letter case of the host goes.
      {"A.Lan/d/e", "f", "http://a.lan/d/f"},
      // The fragment is never sent; blanks around the Location go.
      {"http://a.lan/x", " /y#top ", "http://a.lan/y"},
      {"http://a.lan/x", "y #top", "http://a.lan/y"},
      {"http://a.lan/x", "#top", ""},
      // What cannot be followed.
      {"http://a.lan/x", "", ""},
      {"http://a.lan/x", "ftp://a.lan/f", ""},
      {"http://a.lan/x", "javascript:alert(1)", ""},
      {"http://a.lan/x", "mailto:x@a.lan", ""},
      {"http://a.lan/x", "http:/y", ""},
      {"http://a.lan/x", "http:///y", ""},
      {"http://a.lan/x", "http://user:pw@b.lan/", ""},
      {"http://a.lan/x", "http://[::1]/", ""},
      {"http://a.lan/x", "http://b.lan:0/", ""},
      {"http://a.lan/x", "http://b.lan:99999/", ""},
      {"http://a.lan/x", "http://b lan/", ""},
      {"http://a.lan/x", "/y\r\nX-Injected: 1", ""},
      {"http://a.lan/x", "/y\x01", ""},
      // A current URL whose host is no plain host gives nothing to resolve against.
      {"ane?q.g?x=2#\x01\ra", "0", ""},
      {"http://user@a.lan/x", "y", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " + " + c.location);
    EXPECT_EQ(ResolveRedirect(c.from, c.location), Text(c.to));
  }
}

TEST(ResolveRedirect, WhichStatusesAreFollowedAndWhatTheyDoToTheMethod) {
  for (const int status : {300, 304, 305, 306, 200, 404}) EXPECT_FALSE(IsFollowedRedirect(status));
  for (const int status : {301, 302, 303, 307, 308}) EXPECT_TRUE(IsFollowedRedirect(status));
  struct Case {
    int status;
    const char* verb;
    bool get;
  };
  const Case cases[] = {
      {301, "POST", true},  {302, "POST", true},  {303, "POST", true},  {307, "POST", false},
      {308, "POST", false}, {302, "PUT", false},  {303, "PUT", true},   {303, "HEAD", false},
      {303, "GET", true},   {301, "GET", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RedirectTurnsIntoGet(c.status, c.verb), c.get) << c.status << " " << c.verb;
  }
}

}  // namespace
}  // namespace ktv
