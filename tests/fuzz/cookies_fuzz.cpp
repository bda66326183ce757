// Fuzz target: MergeCookies keeps the sent cookies and only tidies the
// received ones.
#include <cstdint>
#include <cstdlib>

#include "fuzz_input.h"
#include "text/text_ops.h"
#include "web/cookies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ktv;
  auto [sent, received] = fuzz::SplitInput<2>(data, size);
  const Text separator = TextLeft(received, 2);

  const Text merged = MergeCookies(sent, received);
  if (!(merged == sent)) std::abort();
  // The received side is only tidied: trimmed, with a final ";" completed.
  if (TextLength(received) > TextLength(TrimSpaces(received)) + 1) std::abort();

  const Text unique = RemoveDuplicateItems(merged, separator);
  if (TextLength(unique) > TextLength(merged)) std::abort();
  (void)CookieName(merged);
  (void)IndexOfText(SplitText(merged, separator), unique);
  return 0;
}
