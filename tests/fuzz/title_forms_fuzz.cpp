// ForgivingForms on any line a list or a search box can hold, any bytes: no
// crash, at most kMostForgivingForms forms, each valid UTF-8, not empty, no
// longer than the line, different from it and from one another.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/catalogue/title_forms.h"
#include "fuzz_input.h"
#include "text/charset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ktv;
  using fuzz::Expect;
  const Utf8 line(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::vector<Utf8> forms = ForgivingForms(line);
  Expect(forms.size() <= kMostForgivingForms, "too many forms", forms.empty() ? "" : forms.back().view(),
         line.view());
  for (std::size_t i = 0; i < forms.size(); ++i) {
    const std::string_view form = forms[i].view();
    Expect(!form.empty(), "an empty form", form, line.view());
    Expect(IsUtf8(form), "a form is not UTF-8", form, line.view());
    Expect(form.size() <= line.view().size(), "a form is longer than the line", form, line.view());
    Expect(forms[i] != line, "a form is the line itself", form, line.view());
    for (std::size_t j = 0; j < i; ++j) {
      Expect(forms[j] != forms[i], "a form comes twice", form, line.view());
    }
  }
  return 0;
}
