// Code page 936 through iconv "CP936", completed with the user-defined areas
// that the Windows converter maps to the Private Use Area and iconv rejects.
#include <errno.h>
#include <iconv.h>

#include <bit>
#include <cstdint>
#include <cstring>

#include "text/codepage.h"

namespace ktv::codepage {
namespace {

static_assert(std::endian::native == std::endian::little, "UTF-16LE is read as char16_t");

// A block of GBK codes, leads leadFirst..leadLast times trails
// trailFirst..trailLast (0x7F is never a trail), taken lead by lead, that maps
// to consecutive code points from `first`. Read from the Windows code page
// 936 table (tests/tools/cp936_dump_windows.cpp): 2,149 codes, U+E000..U+E864.
struct PuaBlock {
  char16_t first;
  unsigned char leadFirst;
  unsigned char leadLast;
  unsigned char trailFirst;
  unsigned char trailLast;
};

constexpr PuaBlock kPuaBlocks[] = {
    {0xE000, 0xAA, 0xAF, 0xA1, 0xFE}, {0xE234, 0xF8, 0xFE, 0xA1, 0xFE}, {0xE4C6, 0xA1, 0xA7, 0x40, 0xA0},
    {0xE766, 0xA2, 0xA2, 0xAB, 0xB0}, {0xE76C, 0xA2, 0xA2, 0xE3, 0xE4}, {0xE76E, 0xA2, 0xA2, 0xEF, 0xF0},
    {0xE770, 0xA2, 0xA2, 0xFD, 0xFE}, {0xE772, 0xA4, 0xA4, 0xF4, 0xFE}, {0xE77D, 0xA5, 0xA5, 0xF7, 0xFE},
    {0xE785, 0xA6, 0xA6, 0xB9, 0xC0}, {0xE78D, 0xA6, 0xA6, 0xD9, 0xDF}, {0xE794, 0xA6, 0xA6, 0xEC, 0xED},
    {0xE796, 0xA6, 0xA6, 0xF3, 0xF3}, {0xE797, 0xA6, 0xA6, 0xF6, 0xFE}, {0xE7A0, 0xA7, 0xA7, 0xC2, 0xD0},
    {0xE7AF, 0xA7, 0xA7, 0xF2, 0xFE}, {0xE7BC, 0xA8, 0xA8, 0x96, 0xA0}, {0xE7C7, 0xA8, 0xA8, 0xBC, 0xBC},
    {0xE7C8, 0xA8, 0xA8, 0xBF, 0xBF}, {0xE7C9, 0xA8, 0xA8, 0xC1, 0xC4}, {0xE7CD, 0xA8, 0xA8, 0xEA, 0xFE},
    {0xE7E2, 0xA9, 0xA9, 0x58, 0x58}, {0xE7E3, 0xA9, 0xA9, 0x5B, 0x5B}, {0xE7E4, 0xA9, 0xA9, 0x5D, 0x5F},
    {0xE7E7, 0xA9, 0xA9, 0x89, 0x95}, {0xE7F4, 0xA9, 0xA9, 0x97, 0xA3}, {0xE801, 0xA9, 0xA9, 0xF0, 0xFE},
    {0xE810, 0xD7, 0xD7, 0xFA, 0xFE}, {0xE815, 0xFE, 0xFE, 0x50, 0xA0},
};

// Position of `trail` among the trails of a block row (0x7F skipped).
int TrailIndex(const PuaBlock& block, int trail) {
  int index = trail - block.trailFirst;
  if (block.trailFirst < 0x7F && trail > 0x7F) --index;
  return index;
}

int TrailsPerLead(const PuaBlock& block) { return TrailIndex(block, block.trailLast) + 1; }

int BlockSize(const PuaBlock& block) { return (block.leadLast - block.leadFirst + 1) * TrailsPerLead(block); }

// The code point of a user-defined-area code, or 0.
char16_t PuaFromGbk(unsigned char lead, unsigned char trail) {
  if (trail == 0x7F) return 0;
  for (const PuaBlock& block : kPuaBlocks) {
    if (lead >= block.leadFirst && lead <= block.leadLast && trail >= block.trailFirst && trail <= block.trailLast) {
      const int index = (lead - block.leadFirst) * TrailsPerLead(block) + TrailIndex(block, trail);
      return static_cast<char16_t>(block.first + index);
    }
  }
  return 0;
}

// The two GBK bytes of a Private Use Area code point; false when it has none.
bool GbkFromPua(char16_t unit, unsigned char bytes[2]) {
  for (const PuaBlock& block : kPuaBlocks) {
    const int index = unit - block.first;
    if (index < 0 || index >= BlockSize(block)) continue;
    const int perLead = TrailsPerLead(block);
    int trail = block.trailFirst + index % perLead;
    if (block.trailFirst < 0x7F && trail >= 0x7F) ++trail;
    bytes[0] = static_cast<unsigned char>(block.leadFirst + index / perLead);
    bytes[1] = static_cast<unsigned char>(trail);
    return true;
  }
  return false;
}

// One conversion descriptor per direction and thread, closed at thread exit.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as far as it can; returns false at an invalid or cut-off
  // sequence, with `in` and `out` advanced past what was converted.
  bool Run(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
    char* inPtr = const_cast<char*>(in);
    const std::size_t result = iconv(cd_, &inPtr, &inLeft, &out, &outLeft);
    in = inPtr;
    if (result == static_cast<std::size_t>(-1)) {
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      return false;
    }
    return true;
  }

 private:
  iconv_t cd_;
};

Iconv& ToWide() {
  thread_local Iconv cd("UTF-16LE", "CP936");
  return cd;
}

Iconv& FromWide() {
  thread_local Iconv cd("CP936", "UTF-16LE");
  return cd;
}

}  // namespace

std::size_t GbkToUtf16(std::string_view gbk, std::u16string& out) {
  Iconv& cd = ToWide();
  if (!cd.ok()) return 0;
  // One unit per byte at most: a double-byte character gives one unit.
  const std::size_t old = out.size();
  out.resize(old + gbk.size());
  const char* in = gbk.data();
  std::size_t inLeft = gbk.size();
  char* outPtr = reinterpret_cast<char*>(out.data() + old);
  std::size_t outLeft = gbk.size() * 2;
  while (inLeft > 0 && !cd.Run(in, inLeft, outPtr, outLeft)) {
    const auto lead = static_cast<unsigned char>(in[0]);
    const char16_t pua = inLeft >= 2 ? PuaFromGbk(lead, static_cast<unsigned char>(in[1])) : 0;
    if (pua == 0) break;
    std::memcpy(outPtr, &pua, 2);
    outPtr += 2;
    outLeft -= 2;
    in += 2;
    inLeft -= 2;
  }
  out.resize(old + (gbk.size() * 2 - outLeft) / 2);
  return gbk.size() - inLeft;
}

std::size_t Utf16ToGbk(std::u16string_view wide, char* out, std::size_t room, std::size_t& written) {
  Iconv& cd = FromWide();
  if (!cd.ok()) return 0;
  const char* in = reinterpret_cast<const char*>(wide.data());
  std::size_t inLeft = wide.size() * 2;
  char* outPtr = out;
  std::size_t outLeft = room;
  while (inLeft > 0 && !cd.Run(in, inLeft, outPtr, outLeft)) {
    char16_t unit;
    std::memcpy(&unit, in, 2);
    unsigned char bytes[2];
    if (outLeft < 2 || !GbkFromPua(unit, bytes)) break;
    std::memcpy(outPtr, bytes, 2);
    outPtr += 2;
    outLeft -= 2;
    in += 2;
    inLeft -= 2;
  }
  written += room - outLeft;
  return wide.size() - inLeft / 2;
}

}  // namespace ktv::codepage
