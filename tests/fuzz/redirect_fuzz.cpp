// Fuzz target: a Location either cannot be followed or leads to an http(s)
// URL with a plain host that is safe to put on a request line.
#include <cstdint>
#include <cstdlib>

#include "fuzz_input.h"
#include "web/line_safety.h"
#include "web/redirect.h"
#include "web/url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ktv;
  const auto [from, location] = fuzz::SplitInput<2>(data, size);
  const Text to = ResolveRedirect(from, location);
  if (to.empty()) return 0;
  fuzz::Expect(WebSchemeLength(to.view()) != 0, "not http or https", to.view());
  fuzz::Expect(IsSafeLineText(to), "control byte", to.view());
  const UrlParts parts = ParseUrl(to);
  fuzz::Expect(!parts.host.empty(), "no host", to.view());
  for (const char c : parts.host.view()) fuzz::Expect(IsHostByte(c), "odd host byte", to.view());
  // Where it leads is a place of its own: resolving "" from there fails,
  // resolving the whole URL again gives it back.
  fuzz::Expect(ResolveRedirect(to, to) == to, "not stable", to.view());
  return 0;
}
