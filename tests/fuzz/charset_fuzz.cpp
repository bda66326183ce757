// ConvertCharset, AnsiToUtf8 and the wide forms on any bytes: every buffer
// holds what is written to it (AddressSanitizer), GBK comes out well formed,
// UTF-8 comes out valid, and GBK that reads without a "?" survives the trip
// through UTF-8 byte for byte. The first byte picks a start position.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "reference_text.h"
#include "text/charset.h"
#include "text/text_ops.h"

namespace {

// Every lead byte followed by a trail byte (0x40..0xFE but 0x7F); no zero
// byte unless the input had one.
bool WellFormedGbk(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (!ktv::fuzz::ref::IsLead(s[i])) continue;
    if (i + 1 >= s.size()) return false;
    const auto trail = static_cast<unsigned char>(s[++i]);
    if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return false;
  }
  return true;
}

// Shortest forms, no surrogates, nothing past U+10FFFF.
bool IsWellFormedUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    char32_t code = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      n = 2, code = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      n = 3, code = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      n = 4, code = b & 0x07;
    } else {
      return false;
    }
    if (i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      code = (code << 6) | (c & 0x3F);
    }
    if ((n == 3 && code < 0x800) || (n == 4 && (code < 0x10000 || code > 0x10FFFF))) return false;
    if (code >= 0xD800 && code <= 0xDFFF) return false;
    i += n;
  }
  return true;
}

std::size_t Questions(std::string_view s) {
  std::size_t n = 0;
  for (const char c : s) n += c == '?';
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ktv;
  using fuzz::Expect;
  if (size < 1) return 0;
  const int start = fuzz::IntFromByte(data[0]);
  const Bytes in(data + 1, size - 1);
  const std::string_view v = in.view();
  const bool hasZero = v.find('\0') != std::string_view::npos;

  // The answer direction: UTF-8 (any bytes) to GBK.
  const Bytes gbk = ConvertCharset(in);
  Expect(WellFormedGbk(gbk.view()), "UTF-8 to GBK gives well-formed GBK", gbk.view());
  Expect(hasZero || gbk.view().find('\0') == std::string_view::npos, "no zero byte appears", gbk.view());
  const Bytes skipped = ConvertCharset(in, Text(), Text(), start);
  const std::size_t skip = start < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(start), gbk.size());
  Expect(skipped.view() == gbk.view().substr(skip), "start position skips result bytes", skipped.view(),
         gbk.view().substr(skip));
  bool ascii = true;
  for (const char c : v) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) Expect(gbk == in, "ASCII passes unchanged", gbk.view(), v);

  // GBK (any bytes) to UTF-8, and back when nothing was replaced.
  const Bytes utf8 = ConvertCharset(in, "GBK", "UTF-8");
  Expect(IsWellFormedUtf8(utf8.view()), "GBK to UTF-8 gives valid UTF-8", utf8.view());
  if (Questions(utf8.view()) == Questions(v) && !utf8.view().starts_with("\xEF\xBB\xBF")) {
    const Bytes back = ConvertCharset(utf8);
    Expect(back == in, "GBK survives the trip through UTF-8", back.view(), v);
  }

  // The same through the text path the search and the field list use.
  const Text text = BytesToText(in);
  const Text viaText = AnsiToUtf8(text);
  const Bytes viaBytes = ConvertCharset(TextToBytes(text), "GBK", "UTF-8");
  Expect(viaText.view() == viaBytes.view(), "AnsiToUtf8 = ConvertCharset GBK to UTF-8", viaText.view(),
         viaBytes.view());

  // Wide forms in each code page, and arbitrary bytes read as one.
  for (const int codePage : {0, kCodePageGbk, kCodePageUtf8, 1252}) {
    const Bytes wide = TextToWide(text, codePage);
    Expect(wide.size() % 2 == 0 && wide.size() >= 2, "wide form ends in a zero unit");
    (void)WideToText(wide, codePage);
    (void)WideToText(in, codePage);
  }
  const Text round = WideToText(TextToWide(text, kCodePageGbk), kCodePageGbk);
  if (Questions(AnsiToUtf8(text).view()) == Questions(text.view())) {
    Expect(round == text, "GBK survives the wide form", round.view(), text.view());
  }
  return 0;
}
