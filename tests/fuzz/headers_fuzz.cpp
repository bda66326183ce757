// Fuzz target: NormalizeHeaders only drops lines or raises letters, and is
// idempotent.
#include <cstdint>
#include <cstdlib>

#include "fuzz_input.h"
#include "text/text_ops.h"
#include "web/headers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ktv;
  const Text headers = fuzz::SplitInput<1>(data, size)[0];

  const Text normalized = NormalizeHeaders(headers);
  // Lines are only dropped or have letters of their names raised.
  if (TextLength(normalized) > TextLength(headers)) std::abort();
  if (!(NormalizeHeaders(normalized) == normalized)) std::abort();
  if (!(ToLower(normalized) == ToLower(NormalizeHeaders(ToLower(headers))))) std::abort();

  const Text first = CapitalizeFirst(headers);
  if (TextLength(first) != TextLength(headers)) std::abort();
  if (TextLength(HeaderValue(headers)) >= TextLength(headers) && !headers.empty()) std::abort();
  return 0;
}
