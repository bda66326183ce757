// The Linux layer's proxy from the environment: which variable names the
// proxy for which request, what no_proxy covers, and a request that reaches
// a logging proxy (or not) on the wire.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "tests/support/server_process.h"
#include "web/curl/environment_proxy.h"
#include "web/web_request.h"

namespace ktv::inet::curl {
namespace {

TEST(EnvironmentProxy, NoProxyCovers) {
  struct Case {
    const char* noProxy;
    const char* host;
    bool covered;
  };
  const Case cases[] = {
      {"*", "any.example", true},
      {"example.org", "example.org", true},
      {"example.org", "www.EXAMPLE.org", true},
      {".example.org", "example.org", true},
      {".example.org", "a.b.example.org", true},
      {"example.org", "badexample.org", false},
      {"example.org:8080", "example.org", true},
      {"a.example, b.example", "b.example", true},
      {"a.example b.example", "b.example", true},
      {"a.example,,", "c.example", false},
      {"", "a.example", false},
      {"10.0.0.5", "10.0.0.5", true},
      {"10.0.0.5", "10.0.0.50", false},
      {"*.example", "a.example", false},  // not a pattern language
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.noProxy) + " / " + c.host);
    EXPECT_EQ(NoProxyCovers(c.noProxy, c.host), c.covered);
  }
}

TEST(EnvironmentProxy, WhichVariableServesWhichRequest) {
  using Vars = std::map<std::string, std::string>;
  struct Case {
    const char* name;
    Vars vars;
    const char* host;
    bool secure;
    const char* proxy;
  };
  const Case cases[] = {
      {"none", {}, "a.example", false, ""},
      {"http", {{"http_proxy", "http://p.example:3128/"}}, "a.example", false, "p.example:3128"},
      {"http_proxy is not for https", {{"http_proxy", "p:1"}}, "a.example", true, ""},
      {"HTTP_PROXY is not read", {{"HTTP_PROXY", "p:1"}}, "a.example", false, ""},
      {"https", {{"https_proxy", "s:2"}, {"http_proxy", "p:1"}}, "a.example", true, "s:2"},
      {"HTTPS_PROXY", {{"HTTPS_PROXY", "s:3"}}, "a.example", true, "s:3"},
      {"all_proxy last", {{"all_proxy", "all:4"}}, "a.example", false, "all:4"},
      {"ALL_PROXY", {{"ALL_PROXY", "all:5"}, {"http_proxy", ""}}, "a.example", false, "all:5"},
      {"no_proxy", {{"http_proxy", "p:1"}, {"no_proxy", "a.example"}}, "a.example", false, ""},
      {"NO_PROXY", {{"http_proxy", "p:1"}, {"NO_PROXY", ".example"}}, "x.a.example", false, ""},
      {"no_proxy of another host", {{"http_proxy", "p:1"}, {"no_proxy", "b.example"}},
       "a.example", false, "p:1"},
      {"loopback is direct", {{"http_proxy", "p:1"}}, "127.0.0.1", false, ""},
      {"localhost is direct", {{"http_proxy", "p:1"}}, "LocalHost", false, ""},
      {"socks is not spoken", {{"http_proxy", "socks5://p:1"}}, "a.example", false, ""},
      {"a user is not passed on", {{"http_proxy", "http://u:pw@p:1"}}, "a.example", false, ""},
      {"a list is not a proxy", {{"http_proxy", "http=p:1;https=q:2"}}, "a.example", false, ""},
      {"a line break is not a proxy", {{"http_proxy", "p:1\r\nX: y"}}, "a.example", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vars& vars = c.vars;
    auto read = [&vars](const char* name) -> std::optional<std::string> {
      const auto found = vars.find(name);
      return found == vars.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    EXPECT_EQ(EnvironmentProxy(c.host, c.secure, read), c.proxy);
  }
}

// A variable that would have served the request but cannot be used is named,
// its password hidden; one that serves it, or would not have, is not.
TEST(EnvironmentProxy, AnUnusedVariableIsNamed) {
  using Vars = std::map<std::string, std::string>;
  struct Case {
    const char* name;
    Vars vars;
    bool secure;
    std::optional<UnusedProxy> unused;
  };
  const Case cases[] = {
      {"a login", {{"http_proxy", "http://me:hunter2@p.example:3128"}}, false,
       UnusedProxy{"http_proxy", "http://me:***@p.example:3128", UnusedProxyWhy::Login}},
      {"socks", {{"https_proxy", "socks5://p.example:1080"}}, true,
       UnusedProxy{"https_proxy", "socks5://p.example:1080", UnusedProxyWhy::NotHttp}},
      {"ALL_PROXY with a list", {{"ALL_PROXY", "http=p:1;https=q:2"}}, false,
       UnusedProxy{"ALL_PROXY", "http=p:1;https=q:2", UnusedProxyWhy::NotHostPort}},
      {"a control byte is not shown", {{"http_proxy", "socks5://p\x1b[2J:1"}}, false,
       UnusedProxy{"http_proxy", "socks5://p?[2J:1", UnusedProxyWhy::NotHttp}},
      {"a usable proxy", {{"http_proxy", "http://p.example:3128"}}, false, std::nullopt},
      {"a variable for the other scheme", {{"https_proxy", "socks5://p:1"}}, false, std::nullopt},
      {"covered by no_proxy", {{"http_proxy", "u:pw@p:1"}, {"no_proxy", "example"}}, false,
       std::nullopt},
      {"none", {}, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vars& vars = c.vars;
    auto read = [&vars](const char* name) -> std::optional<std::string> {
      const auto found = vars.find(name);
      return found == vars.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    const std::optional<UnusedProxy> got = UnusedEnvironmentProxy("a.example", c.secure, read);
    ASSERT_EQ(got.has_value(), c.unused.has_value());
    if (!got) continue;
    EXPECT_EQ(got->variable, c.unused->variable);
    EXPECT_EQ(got->shown, c.unused->shown);
    EXPECT_EQ(got->why, c.unused->why);
  }
}

// The process's own variables, set for one test and restored after.
class ProxyVariables {
 public:
  ProxyVariables(const char* httpProxy, const char* noProxy) {
    for (const char* name : kNames) {
      if (const char* value = std::getenv(name)) saved_[name] = value;
      unsetenv(name);
    }
    setenv("http_proxy", httpProxy, 1);
    if (noProxy) setenv("no_proxy", noProxy, 1);
  }
  ~ProxyVariables() {
    for (const char* name : kNames) unsetenv(name);
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
  }
  ProxyVariables(const ProxyVariables&) = delete;
  ProxyVariables& operator=(const ProxyVariables&) = delete;

 private:
  static constexpr const char* kNames[] = {"http_proxy", "https_proxy", "HTTPS_PROXY",
                                           "all_proxy",  "ALL_PROXY",   "no_proxy",
                                           "NO_PROXY"};
  std::map<std::string, std::string> saved_;
};

TEST(EnvironmentProxy, RequestsReachTheVariablesProxyUnlessNoProxySaysOtherwise) {
  test::ServerProcess proxy;
  ASSERT_TRUE(proxy.Start(test::TestsDir() + "/web/wire_server.py", {"--mode", "proxy"}));
  const std::string proxyText = "http://127.0.0.1:" + std::to_string(proxy.port());
  {
    const ProxyVariables vars(proxyText.c_str(), "elsewhere.example");
    RequestStatus status;
    const Bytes body = WebRequest(Text("http://proxied.invalid/through"), {.status = &status});
    EXPECT_EQ(std::string(body.view()), "proxied GET http://proxied.invalid:80/through HTTP/1.1");
  }
  {
    // Covered by no_proxy: straight to a host that does not resolve.
    const ProxyVariables vars(proxyText.c_str(), ".invalid");
    RequestStatus status;
    EXPECT_TRUE(WebRequest(Text("http://direct.invalid/direct"), {.status = &status}).empty());
  }
  {
    // A caller's proxy wins over the variables.
    const ProxyVariables vars("http://127.0.0.1:1", nullptr);
    const Text own = Text("127.0.0.1:" + std::to_string(proxy.port()));
    const Bytes body = WebRequest(Text("http://own.invalid/own"), {.proxy = own});
    EXPECT_EQ(std::string(body.view()), "proxied GET http://own.invalid:80/own HTTP/1.1");
  }
  const std::string log = test::HttpGetBody(proxy.port(), "/__log");
  EXPECT_NE(log.find("GET http://proxied.invalid:80/through HTTP/1.1"), std::string::npos) << log;
  EXPECT_EQ(log.find("direct.invalid"), std::string::npos) << log;
}

}  // namespace
}  // namespace ktv::inet::curl
