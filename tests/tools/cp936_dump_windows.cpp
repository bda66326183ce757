// Dumps the code page 936 table of the Windows kernel converter, to compare
// it with iconv and to derive the user-defined-area table of the Linux build.
//
// Build:  x86_64-w64-mingw32-g++-posix -O2 -static -o cp936_dump.exe cp936_dump_windows.cpp
// Run:    WINEDEBUG=-all /usr/lib/wine/wine64 cp936_dump.exe > windows.txt
//
// Lines: "M <gbk hex> <utf-16 hex>" for each byte and lead/trail pair that
// decodes ("-" when MB_ERR_INVALID_CHARS rejects it), then
// "W <utf-16 hex> <gbk hex>" for each BMP code point that encodes without the
// default character ("-" when it has no form).
#include <windows.h>

#include <cstdio>

namespace {

void Decode(const unsigned char* bytes, int count) {
  wchar_t wide[4] = {};
  const int n = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(bytes),
                                    count, wide, 4);
  if (count == 1) {
    std::printf("M %02X ", bytes[0]);
  } else {
    std::printf("M %02X%02X ", bytes[0], bytes[1]);
  }
  if (n <= 0) {
    std::printf("-\n");
    return;
  }
  for (int i = 0; i < n; ++i) std::printf("%04X", static_cast<unsigned>(wide[i]));
  std::printf("\n");
}

}  // namespace

int main() {
  for (int b = 0; b < 0x100; ++b) {
    const unsigned char one[1] = {static_cast<unsigned char>(b)};
    Decode(one, 1);
  }
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const unsigned char two[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
      Decode(two, 2);
    }
  }
  for (unsigned u = 1; u <= 0xFFFF; ++u) {
    if (u >= 0xD800 && u <= 0xDFFF) continue;
    const wchar_t wide = static_cast<wchar_t>(u);
    char out[8] = {};
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, &wide, 1, out, sizeof out, "?",
                                      &usedDefault);
    std::printf("W %04X ", u);
    if (n <= 0 || usedDefault) {
      std::printf("-\n");
      continue;
    }
    for (int i = 0; i < n; ++i) std::printf("%02X", static_cast<unsigned char>(out[i]));
    std::printf("\n");
  }
  return 0;
}
