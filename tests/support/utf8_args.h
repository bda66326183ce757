// Command lines for the start's tests: UTF-8 arguments written as literals
// or strings, as a platform's entry hands them to the start.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace ktv::test {

inline std::vector<Utf8> Utf8Args(std::initializer_list<std::string_view> args) {
  std::vector<Utf8> out;
  for (const std::string_view arg : args) out.emplace_back(arg);
  return out;
}

inline std::vector<Utf8> Utf8Args(const std::vector<std::string>& args) {
  std::vector<Utf8> out;
  for (const std::string& arg : args) out.emplace_back(std::string_view(arg));
  return out;
}

}  // namespace ktv::test
