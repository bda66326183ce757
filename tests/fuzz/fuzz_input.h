// Turns fuzzer bytes into texts: the input is cut at its zero bytes (a Text
// never holds one), giving up to `n` texts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/text.h"

namespace ktv::fuzz {

template <std::size_t n>
std::array<Text, n> SplitInput(const std::uint8_t* data, std::size_t size) {
  std::array<Text, n> texts;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t zero = i + 1 < n ? rest.find('\0') : std::string_view::npos;
    texts[i] = Text(rest.substr(0, zero));
    if (zero == std::string_view::npos) break;
    rest.remove_prefix(zero + 1);
  }
  return texts;
}

}  // namespace ktv::fuzz
