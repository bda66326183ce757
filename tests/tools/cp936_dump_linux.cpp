// The iconv "CP936" side of cp936_dump_windows.cpp, in the same line format,
// so the two tables can be compared with cp936_compare.py.
//
// Build:  g++ -O2 -o cp936_dump_linux cp936_dump_linux.cpp
#include <iconv.h>

#include <cstdio>

namespace {

// iconv on `in`; the output bytes, or a negative count when it is rejected.
int Convert(iconv_t cd, const char* in, size_t inSize, char* out, size_t outSize) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* inPtr = const_cast<char*>(in);
  char* outPtr = out;
  size_t inLeft = inSize;
  size_t outLeft = outSize;
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) {
    return -1;
  }
  return static_cast<int>(outSize - outLeft);
}

void Decode(iconv_t cd, const unsigned char* bytes, int count) {
  unsigned char wide[16];
  const int n = Convert(cd, reinterpret_cast<const char*>(bytes), static_cast<size_t>(count),
                        reinterpret_cast<char*>(wide), sizeof wide);
  if (count == 1) {
    std::printf("M %02X ", bytes[0]);
  } else {
    std::printf("M %02X%02X ", bytes[0], bytes[1]);
  }
  if (n <= 0) {
    std::printf("-\n");
    return;
  }
  for (int i = 0; i + 1 < n; i += 2) std::printf("%02X%02X", wide[i + 1], wide[i]);
  std::printf("\n");
}

}  // namespace

int main() {
  iconv_t toWide = iconv_open("UTF-16LE", "CP936");
  iconv_t fromWide = iconv_open("CP936", "UTF-16LE");
  if (toWide == reinterpret_cast<iconv_t>(-1) || fromWide == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "iconv_open failed\n");
    return 1;
  }
  for (int b = 0; b < 0x100; ++b) {
    const unsigned char one[1] = {static_cast<unsigned char>(b)};
    Decode(toWide, one, 1);
  }
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const unsigned char two[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
      Decode(toWide, two, 2);
    }
  }
  for (unsigned u = 1; u <= 0xFFFF; ++u) {
    if (u >= 0xD800 && u <= 0xDFFF) continue;
    const char wide[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    char out[8];
    const int n = Convert(fromWide, wide, 2, out, sizeof out);
    std::printf("W %04X ", u);
    if (n <= 0) {
      std::printf("-\n");
      continue;
    }
    for (int i = 0; i < n; ++i) std::printf("%02X", static_cast<unsigned char>(out[i]));
    std::printf("\n");
  }
  iconv_close(toWide);
  iconv_close(fromWide);
  return 0;
}
