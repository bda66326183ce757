// Fuzz target: URL dissection (host, port, path) agrees with itself on any
// input.
#include <cstdint>
#include <cstdlib>

#include "fuzz_input.h"
#include "text/text_ops.h"
#include "web/url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ktv;
  const Text url = fuzz::SplitInput<1>(data, size)[0];

  const Text host = ExtractHost(url);
  const Text hostWithPort = ExtractHost(url, true);
  // The host with its port must start with the plain host, and the host must come back already
  // lower case.
  if (!(TextLeft(hostWithPort, TextLength(host)) == host)) std::abort();
  if (!(ToLower(host) == host)) std::abort();
  (void)ExtractPort(url);

  const Text path = ExtractPath(url);
  if (path.empty()) std::abort();
  // A path is never empty, and it may exceed the URL's length only when it is "/".
  if (TextLength(path) > TextLength(url) && !(path == Text("/"))) std::abort();
  return 0;
}
