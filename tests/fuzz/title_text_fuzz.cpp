// TitleForDisplay on any title a page can hold: nothing it shows is a control
// byte, it never grows the title but for the "…" of a cut, a cut title ends
// in "…" right after the most characters, and a short title with nothing to
// decode (no "<", "&" or control byte) comes back as it is.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/catalogue/title_text.h"
#include "app/words/ui_texts.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ktv;
  using fuzz::Expect;
  const Text raw = fuzz::SplitInput<1>(data, size)[0];
  const Text shown = TitleForDisplay(raw);

  bool plain = true;
  for (const char c : raw.view()) {
    const auto b = static_cast<unsigned char>(c);
    plain = plain && c != '<' && c != '&' && b >= 0x20 && b != 0x7F;
  }
  for (const char c : shown.view()) {
    const auto b = static_cast<unsigned char>(c);
    Expect(b >= 0x20 && b != 0x7F, "a control byte is shown", shown.view(), raw.view());
  }
  const std::string_view cutEnd = ui::kCutTitleEnd.Gbk().view();
  const bool cut = shown.view().size() > kMostTitleCharacters && shown.view().ends_with(cutEnd);
  const std::size_t kept = shown.view().size() - (cut ? cutEnd.size() : 0);
  Expect(kept <= raw.view().size(), "the shown title is longer", shown.view(), raw.view());
  Expect(kept <= 2 * kMostTitleCharacters, "the shown title is not cut", shown.view(), raw.view());
  if (plain && raw.view().size() <= kMostTitleCharacters) {
    Expect(shown == raw, "a plain title changed", shown.view(), raw.view());
  }
  return 0;
}
