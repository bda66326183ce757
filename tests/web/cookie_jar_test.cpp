// The run's cookie jar: what a Set-Cookie line stores, deletes or is refused,
// the bounds and which cookies go first, cookie dates, and use from several
// threads at once.
#include "web/cookie_jar.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/text_print.h"

namespace ktv {
namespace {

std::string Cookie(const std::string& name, std::size_t itemBytes) {
  return name + "=" + std::string(itemBytes - name.size() - 1, 'v');
}

TEST(CookieJar, SetCookieLinesStoreReplaceAndDelete) {
  struct Case {
    const char* name;
    std::vector<const char*> lines;  // Set-Cookie values, in order, all from host "a.lan"
    const char* sent;                // what then goes to a.lan
  };
  const Case cases[] = {
      {"attributes are not sent", {"sid=1; Path=/; HttpOnly; Domain=other.lan"}, "sid=1"},
      {"blanks trimmed, value kept", {"  sid = a b ; path=/"}, "sid=a b"},
      {"order of setting", {"a=1", "b=2", "c=3"}, "a=1; b=2; c=3"},
      {"set again counts as new", {"a=1", "b=2", "a=3"}, "b=2; a=3"},
      {"empty value", {"a="}, "a="},
      {"no '=' is no cookie", {"justaname; path=/"}, ""},
      {"empty name is no cookie", {"=1"}, ""},
      {"control byte is no cookie", {"a=1\x01", "b=2"}, "b=2"},
      {"Max-Age=0 deletes", {"a=1", "b=2", "a=x; Max-Age=0"}, "b=2"},
      {"negative Max-Age deletes", {"a=1", "a=x; max-age=-1"}, ""},
      {"past Expires deletes", {"a=1", "a=deleted; expires=Thu, 01 Jan 1970 00:00:00 GMT"}, ""},
      {"past Expires never stores", {"a=1; Expires=Sun, 06 Nov 1994 08:49:37 GMT"}, ""},
      // Beyond the clock's range either way (found by the cookie jar fuzz target).
      {"Expires long before 1970 deletes", {"a=1", "a=1; expires=Thu, 01 Jan 1653 00:00:00 GMT"}, ""},
      {"Expires far beyond the clock keeps", {"a=1; Expires=Fri, 31 Dec 9999 23:59:59 GMT"}, "a=1"},
      {"future Expires keeps", {"a=1; Expires=Fri, 31 Dec 2149 23:59:59 GMT"}, "a=1"},
      {"Max-Age wins over a past Expires", {"a=1; Max-Age=600; Expires=Thu, 01 Jan 1970 00:00:00 GMT"},
       "a=1"},
      {"unreadable Expires is ignored", {"a=1; Expires=soon"}, "a=1"},
      {"unreadable Max-Age is ignored", {"a=1; Max-Age=zero"}, "a=1"},
      {"names are case-sensitive", {"a=1", "A=2"}, "a=1; A=2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CookieJar jar;
    for (const char* line : c.lines) jar.Store("a.lan", line);
    EXPECT_EQ(jar.CookiesFor("a.lan", true), Text(c.sent));
    EXPECT_EQ(jar.CookiesFor("b.lan", true), Text(""));  // host-only
  }
}

// A Secure cookie never goes out in clear; the others go either way.
TEST(CookieJar, SecureCookiesGoOverHttpsOnly) {
  CookieJar jar;
  for (const char* line : {"sid=1; Secure; HttpOnly", "lang=zh", "tok=2; path=/; SECURE",
                           "sid2=3; Securely=no"}) {
    jar.Store("a.lan", line);
  }
  EXPECT_EQ(jar.CookiesFor("a.lan", true), Text("sid=1; lang=zh; tok=2; sid2=3"));
  EXPECT_EQ(jar.CookiesFor("a.lan", false), Text("lang=zh; sid2=3"));
  // Set again without Secure, it may go in clear again.
  jar.Store("a.lan", "sid=4");
  EXPECT_EQ(jar.CookiesFor("a.lan", false), Text("lang=zh; sid2=3; sid=4"));
}

TEST(CookieJar, TakesEverySetCookieLineOfAHeaderBlock) {
  CookieJar jar;
  jar.StoreFrom("a.lan",
                "HTTP/1.1 302 Found\r\nSet-Cookie: a=1; path=/\r\nset-cookie:b=2\r\n"
                "X-Set-Cookie: c=3\r\nSET-COOKIE : d=4\r\nLocation: /x\r\n\r\n");
  EXPECT_EQ(jar.CookiesFor("a.lan", true), Text("a=1; b=2; d=4"));
}

TEST(CookieJar, OldestGoFirstPastEachBound) {
  const CookieJar::Limits limits;
  {
    SCOPED_TRACE("per host");
    CookieJar jar;
    for (int i = 0; i < 60; ++i) jar.Store("a.lan", "k" + std::to_string(i) + "=1");
    jar.Store("b.lan", "other=1");
    EXPECT_EQ(jar.Count("a.lan"), limits.perHost);
    const std::string sent = jar.CookiesFor("a.lan", true).str();
    EXPECT_EQ(sent.substr(0, 6), "k10=1;");  // k0 to k9 went
    EXPECT_EQ(sent.substr(sent.size() - 5), "k59=1");
    EXPECT_EQ(jar.CookiesFor("b.lan", true), Text("other=1"));
  }
  {
    SCOPED_TRACE("total");
    CookieJar jar;
    for (int host = 0; host < 8; ++host) {
      for (int i = 0; i < 50; ++i) {
        jar.Store(Text(("h" + std::to_string(host) + ".lan").c_str()), "k" + std::to_string(i) + "=1");
      }
    }
    EXPECT_EQ(jar.Count(), limits.total);
    EXPECT_EQ(jar.Count("h0.lan"), 0u);
    EXPECT_EQ(jar.Count("h1.lan"), 0u);
    EXPECT_EQ(jar.Count("h2.lan"), 50u);
    EXPECT_EQ(jar.Count("h7.lan"), 50u);
  }
  {
    SCOPED_TRACE("cookie size");
    CookieJar jar;
    jar.Store("a.lan", Cookie("big", limits.cookieBytes + 1));
    EXPECT_EQ(jar.Count(), 0u);
    jar.Store("a.lan", Cookie("big", limits.cookieBytes));
    EXPECT_EQ(jar.Count(), 1u);
  }
  {
    SCOPED_TRACE("line size");
    CookieJar jar;
    jar.Store("a.lan", "sid=1");
    for (int i = 0; i < 5; ++i) jar.Store("a.lan", Cookie("c" + std::to_string(i), 3000));
    const Text sent = jar.CookiesFor("a.lan", true);
    EXPECT_LE(sizeof("Cookie: ") - 1 + sent.str().size(), limits.lineBytes);
    // Two of 3,000 bytes fit, a third does not; the newest two stay.
    EXPECT_EQ(sent.str().substr(0, 3), "c3=");
    EXPECT_EQ(jar.Count("a.lan"), 2u);
  }
}

TEST(CookieJar, ReadsCookieDates) {
  struct Case {
    const char* text;
    long long seconds;  // since 1970; -1: no date
  };
  const Case cases[] = {
      {"Thu, 01 Jan 1970 00:00:00 GMT", 0},
      {"Sun, 06 Nov 1994 08:49:37 GMT", 784111777},
      {"Sunday, 06-Nov-94 08:49:37 GMT", 784111777},
      {"Sun Nov  6 08:49:37 1994", 784111777},
      {"Wed, 29 Feb 2012 23:59:59 GMT", 1330559999},
      {"Fri, 31 Dec 2049 23:59:59 GMT", 2524607999},
      {"06 nov 2000 8:9:7", 973498147},
      {"", -1},
      {"soon", -1},
      {"Sun, 06 Nov 1994 GMT", -1},
      {"Sun, 32 Nov 1994 08:49:37 GMT", -1},
      {"Sun, 06 Nov 1994 24:00:00 GMT", -1},
      {"Sun, 06 Foo 1994 08:49:37 GMT", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto date = CookieDate(c.text);
    if (c.seconds < 0) {
      EXPECT_FALSE(date.has_value());
    } else {
      ASSERT_TRUE(date.has_value());
      EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(date->time_since_epoch()).count(),
                c.seconds);
    }
  }
}

// Requests of several threads store and read at once; the bounds hold.
TEST(CookieJar, SeveralThreadsAtOnce) {
  CookieJar jar;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&jar, t] {
      for (int i = 0; i < 500; ++i) {
        jar.Store(Text(("h" + std::to_string(i % 9) + ".lan").c_str()),
                  "t" + std::to_string(t) + "_" + std::to_string(i) + "=1");
        jar.CookiesFor("h0.lan", true);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(jar.Count(), CookieJar::Limits{}.total);
  for (int h = 0; h < 9; ++h) {
    EXPECT_LE(jar.Count(Text(("h" + std::to_string(h) + ".lan").c_str())), 50u);
  }
}

}  // namespace
}  // namespace ktv
