// GBK text to and from UTF-16; CR LF line ends.
#include "app/win32/wide_text.h"

#include <cstring>

#include "text/charset.h"

namespace ktv::win32 {

std::wstring ToWide(const Text& text) {
  const Bytes wide = TextToWide(text, kCodePageGbk);
  std::wstring out(wide.size() / sizeof(wchar_t), L'\0');
  if (!out.empty()) std::memcpy(out.data(), wide.data(), out.size() * sizeof(wchar_t));
  // The converter ends the units with a zero; the string keeps its own.
  while (!out.empty() && out.back() == L'\0') out.pop_back();
  return out;
}

std::wstring WithCrLf(const std::wstring& text) {
  std::wstring out;
  for (const wchar_t c : text) {
    if (c == L'\n') out += L'\r';
    out += c;
  }
  return out;
}

Text FromWide(const wchar_t* wide, std::size_t count) {
  return WideToText(Bytes(wide, count * sizeof(wchar_t)), kCodePageGbk);
}

}  // namespace ktv::win32
