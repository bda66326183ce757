// Fuzz target: Retry-After and HTTP dates. A wait is never negative or past a
// day, a date read back measures from itself, and a header value found is a
// piece of the header block.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "fuzz_input.h"
#include "web/retry_after.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ktv;
  const auto texts = fuzz::SplitInput<2>(data, size);
  const std::string_view value = texts[0].view();
  const std::string_view raw = texts[1].view();
  constexpr std::int64_t kNow = 1700000000;

  const std::optional<std::int64_t> wait = RetryAfterSeconds(value, kNow);
  if (wait && (*wait < 0 || *wait > kLongestRetryAfter)) std::abort();

  if (const std::optional<std::int64_t> date = HttpDateSeconds(value)) {
    if (RetryAfterSeconds(value, *date) != 0) std::abort();
    if (RetryAfterSeconds(value, *date - 5) != 5) std::abort();
    if (RetryAfterSeconds(value, *date + 5) != 0) std::abort();
  }

  if (const std::optional<std::string_view> found = HeaderIn(raw, "Retry-After")) {
    if (found->data() < raw.data() || found->data() + found->size() > raw.data() + raw.size()) {
      std::abort();
    }
  }
  const std::optional<std::int64_t> asked = RetryAfterIn(raw, kNow);
  if (asked && (*asked < 0 || *asked > kLongestRetryAfter)) std::abort();
  return 0;
}
