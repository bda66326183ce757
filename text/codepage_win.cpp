// Code page 936 through the kernel converter.
#include <windows.h>

#include <algorithm>

#include "text/codepage.h"
#include "text/gbk_bytes.h"

namespace ktv::codepage {
namespace {

constexpr UINT kGbk = 936;
// Characters converted per kernel call; a failed block is retried one
// character at a time to find where it fails.
constexpr std::size_t kBlock = 4096;

// Length of the character at the start of `gbk` by its lead byte alone.
std::size_t CharLength(std::string_view gbk) { return IsGbkLead(static_cast<unsigned char>(gbk[0])) && gbk.size() > 1 ? 2 : 1; }

// One kernel call each way: a GBK byte gives at most one UTF-16 unit and a
// unit at most two GBK bytes, so the output is sized from the input instead
// of by a measuring call first.
bool DecodeExactly(std::string_view gbk, std::u16string& out) {
  if (gbk.empty()) return true;
  const int inSize = static_cast<int>(gbk.size());
  const std::size_t old = out.size();
  out.resize(old + gbk.size());
  const int written = MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, gbk.data(), inSize,
                                          reinterpret_cast<wchar_t*>(out.data() + old), inSize);
  if (written <= 0) {
    out.resize(old);
    return false;
  }
  out.resize(old + static_cast<std::size_t>(written));
  return true;
}

// Writes at most `room` bytes at `out`; `written` grows by what was written.
bool EncodeExactly(std::u16string_view wide, char* out, std::size_t room, std::size_t& written) {
  if (wide.empty()) return true;
  for (char16_t unit : wide) {
    if (unit >= 0xD800 && unit <= 0xDFFF) return false;
  }
  const int inSize = static_cast<int>(wide.size());
  const auto* in = reinterpret_cast<const wchar_t*>(wide.data());
  const int outSize = static_cast<int>(std::min(room, 2 * wide.size()));
  BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, in, inSize, out, outSize, "?",
                                    &usedDefault);
  if (n <= 0 || usedDefault) return false;
  written += static_cast<std::size_t>(n);
  return true;
}

}  // namespace

std::size_t GbkToUtf16(std::string_view gbk, std::u16string& out) {
  std::size_t done = 0;
  while (done < gbk.size()) {
    // A block ends on a character boundary.
    std::size_t end = done;
    while (end < gbk.size() && end - done < kBlock) end += CharLength(gbk.substr(end));
    if (DecodeExactly(gbk.substr(done, end - done), out)) {
      done = end;
      continue;
    }
    while (done < end) {
      const std::size_t length = CharLength(gbk.substr(done));
      if (!DecodeExactly(gbk.substr(done, length), out)) return done;
      done += length;
    }
  }
  return done;
}

std::size_t Utf16ToGbk(std::u16string_view wide, char* out, std::size_t room, std::size_t& written) {
  std::size_t done = 0;
  const std::size_t start = written;
  while (done < wide.size()) {
    const std::size_t length = std::min(kBlock, wide.size() - done);
    const std::size_t at = written - start;
    if (EncodeExactly(wide.substr(done, length), out + at, room - at, written)) {
      done += length;
      continue;
    }
    for (const std::size_t end = done + length; done < end; ++done) {
      const std::size_t here = written - start;
      if (!EncodeExactly(wide.substr(done, 1), out + here, room - here, written)) return done;
    }
  }
  return done;
}

}  // namespace ktv::codepage
