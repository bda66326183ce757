// Fuzz target: whatever header blocks a server sends, the cookie jar keeps
// to its bounds and only ever gives back a Cookie line that is safe to send.
#include <cstdint>
#include <cstdlib>

#include "fuzz_input.h"
#include "web/cookie_jar.h"
#include "web/line_safety.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ktv;
  // Small limits, so short inputs reach every bound.
  const CookieJar::Limits limits{.perHost = 3, .cookieBytes = 40, .total = 5, .lineBytes = 64};
  CookieJar jar(limits);
  const auto blocks = fuzz::SplitInput<4>(data, size);
  const Text hosts[] = {"a.lan", "b.lan"};
  for (std::size_t i = 0; i < blocks.size(); ++i) jar.StoreFrom(hosts[i % 2], blocks[i]);

  fuzz::Expect(jar.Count() <= limits.total, "total bound");
  for (const Text& host : hosts) {
    fuzz::Expect(jar.Count(host) <= limits.perHost, "per-host bound");
    const Text line = jar.CookiesFor(host, true);
    fuzz::Expect(IsSafeLineText(line), "control byte in the Cookie line", line.view());
    fuzz::Expect(line.empty() || sizeof("Cookie: ") - 1 + line.view().size() <= limits.lineBytes,
                 "line bound", line.view());
  }
  return 0;
}
