// Fuzz target: the settings reader takes any bytes, names what it skips
// without a control byte, and setting a key keeps every other setting.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/user_files/settings_file.h"
#include "text/charset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ktv;
  const std::string_view contents(reinterpret_cast<const char*>(data), size);
  const SettingsRead read = ParseSettings(contents);
  for (const std::string& problem : read.problems) {
    for (const char c : problem) {
      if (static_cast<unsigned char>(c) < 0x20) std::abort();
    }
  }
  if (!IsUtf8(contents)) return 0;

  const std::string updated = WithSetting(contents, kProxyKey, "h.example:1");
  if (!IsUtf8(updated)) std::abort();
  const SettingsRead after = ParseSettings(updated);
  if (!(after.settings.proxy == Text("h.example:1"))) std::abort();
  if (!(after.settings.catalogueBase == read.settings.catalogueBase)) std::abort();
  if (!(after.settings.history == read.settings.history)) std::abort();
  return 0;
}
