// Checks on texts about to become request lines or header lines.
#include "web/line_safety.h"

#include <string_view>

#include "text/ascii.h"

namespace ktv {

bool IsSafeLineText(const Text& text) {
  for (char c : text.view()) {
    if (IsControlByte(c)) return false;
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
    } else if (c != '\t' && IsControlByte(c)) {
      return false;
    }
  }
  return true;
}

}  // namespace ktv
