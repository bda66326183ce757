// UTF-8 and UTF-16 through the system's converter; bad input becomes U+FFFD.
#include "app/user_files/utf8_wide_win.h"

#include <windows.h>

namespace ktv {

std::wstring Utf8ToWide(const std::string& utf8) {
  // Empty input returns at once. Otherwise the first call only measures the result in UTF-16
  // units, and the second call fills a buffer of exactly that size.
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                    nullptr, 0);
  // A failed measure (n of 0 or less) yields an empty string rather than a negative size.
  std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) {
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  }
  return out;
}

std::string WideToUtf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  // The same two passes apply here: measure the UTF-8 byte count first, then convert into a buffer
  // of that size.
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                    nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) {
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                        nullptr, nullptr);
  }
  return out;
}

}  // namespace ktv
