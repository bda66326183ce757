// Checks on texts about to become request lines or header lines.
#include "web/line_safety.h"

#include <string_view>

namespace ktv {
namespace {

bool IsControl(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 0x20 || b == 0x7F;
}

}  // namespace

bool IsSafeLineText(const Text& text) {
  for (char c : text.view()) {
    if (IsControl(c)) return false;
  }
  return true;
}

bool IsSafeHeaderText(const Text& headers) {
  const std::string_view h = headers.view();
  for (size_t i = 0; i < h.size(); ++i) {
    const char c = h[i];
    if (c == '\r') {
      if (i + 1 == h.size() || h[i + 1] != '\n') return false;
      ++i;
    } else if (c != '\t' && IsControl(c)) {
      return false;
    }
  }
  return true;
}

}  // namespace ktv
