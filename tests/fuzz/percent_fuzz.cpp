// PercentEncode against the plain reference. Input: a flags byte (keep-safe,
// UTF-8), then the text.
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "reference_text.h"
#include "text/charset.h"
#include "text/percent.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ktv;
  if (size < 1) return 0;
  const bool keepSafe = data[0] & 1;
  const bool utf8 = data[0] & 2;
  const Text text = fuzz::SplitInput<1>(data + 1, size - 1)[0];

  const Text encoded = PercentEncode(text, keepSafe, utf8);
  // The UTF-8 form comes from the converter, which has a fuzz target of its own.
  const std::string bytes = utf8 ? AnsiToUtf8(text).str() : text.str();
  const std::string want = fuzz::ref::PercentEncode(bytes, keepSafe);
  fuzz::Expect(encoded.str() == want, "PercentEncode", encoded.str(), want);
  return 0;
}
