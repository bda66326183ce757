// Charset conversion over the platform code page layer, with the 0xFF byte
// and bad sequences settled here for both builds.
#include "text/charset.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "text/codepage.h"
#include "text/gbk_bytes.h"

namespace ktv {
namespace {

constexpr char16_t kQuestion = u'?';
// Windows maps the single byte 0xFF of code page 936 to U+F8F5 and back;
// iconv knows neither, so it is settled here for both builds.
constexpr unsigned char kByteFF = 0xFF;
constexpr char16_t kUnitFF = 0xF8F5;

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// --- GBK ----------------------------------------------------------------
//
// What the platform converter leaves is decided here: 0xFF is U+F8F5; a
// well-formed pair without a mapping is one "?"; a lead byte that is not
// followed by a trail byte (or ends the input) is one "?" and the byte after
// it is read afresh, so an ASCII byte after a broken lead is never swallowed.

void DecodeGbk(std::string_view gbk, std::u16string& out) {
  out.reserve(out.size() + gbk.size());
  while (!gbk.empty()) {
    gbk.remove_prefix(codepage::GbkToUtf16(gbk, out));
    if (gbk.empty()) break;
    const auto b = static_cast<unsigned char>(gbk[0]);
    std::size_t skip = 1;
    if (b < 0x80) {
      out.push_back(b);
    } else if (b == kByteFF) {
      out.push_back(kUnitFF);
    } else {
      if (IsGbkLead(b) && gbk.size() >= 2 && IsGbkTrail(static_cast<unsigned char>(gbk[1]))) skip = 2;
      out.push_back(kQuestion);
    }
    gbk.remove_prefix(skip);
  }
}

// The GBK form of each UTF-16 unit once the converter has given it, shared
// by all threads: GBK has no state, so a unit converts alike wherever it
// stands, and every thread that fills a slot writes the same value. 0: not
// known yet, or no form of its own (a surrogate, a unit without an exact
// form), which goes the converter's way each time; 0x01nn: the one byte nn;
// else the lead byte above the trail byte.
std::atomic<std::uint16_t> gUnitGbk[0x10000];

// A unit without an exact GBK form (best-fit lookalikes are not used) is one
// "?"; so is a character beyond the BMP (a surrogate pair) and a lone
// surrogate. Writes at `out`, which has room for the whole form (two bytes a
// unit do, and so do the UTF-8 bytes the units were read from); returns the
// bytes written.
std::size_t EncodeGbkAt(std::u16string_view wide, char* out) {
  std::size_t written = 0;
  while (!wide.empty()) {
    const char16_t unit = wide[0];
    std::atomic<std::uint16_t>& slot = gUnitGbk[unit];
    std::uint16_t known = slot.load(std::memory_order_relaxed);
    if (known == 0 && !IsHighSurrogate(unit) && !IsLowSurrogate(unit)) {
      char form[2];
      std::size_t length = 0;
      if (codepage::Utf16ToGbk(wide.substr(0, 1), form, 2, length) == 1 && length > 0) {
        const auto first = static_cast<unsigned char>(form[0]);
        known = static_cast<std::uint16_t>(
            length == 1 ? 0x100 | first : first << 8 | static_cast<unsigned char>(form[1]));
        slot.store(known, std::memory_order_relaxed);
      }
    }
    std::size_t skip = 1;
    if (known >> 8 == 1) {
      out[written++] = static_cast<char>(known);
    } else if (known != 0) {
      out[written++] = static_cast<char>(known >> 8);
      out[written++] = static_cast<char>(known);
    } else if (unit == kUnitFF) {
      out[written++] = static_cast<char>(kByteFF);
    } else {
      if (IsHighSurrogate(unit) && wide.size() >= 2 && IsLowSurrogate(wide[1])) skip = 2;
      out[written++] = '?';
    }
    wide.remove_prefix(skip);
  }
  return written;
}

void EncodeGbk(std::u16string_view wide, std::string& out) {
  const std::size_t old = out.size();
  out.resize(old + 2 * wide.size());  // two bytes a unit at most
  out.resize(old + EncodeGbkAt(wide, out.data() + old));
}

// --- UTF-8 --------------------------------------------------------------
//
// Decoding replaces each maximal invalid subpart with one "?" (the practice
// Unicode recommends): a stray continuation byte, a byte that never starts a
// sequence (C0, C1, F5..FF), an overlong or surrogate form, or a sequence cut
// short by the next non-continuation byte or the end. Decoding goes on after it.

// Length of the valid sequence at the start of `s`; 0 when it is invalid,
// with `bad` set to the length of its maximal invalid subpart.
std::size_t Utf8Sequence(std::string_view s, char32_t& code, std::size_t& bad) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  bad = 1;
  if (b0 < 0x80) {
    code = b0;
    return 1;
  }
  std::size_t length;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    code = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    code = b0 & 0x0Fu;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    code = b0 & 0x07u;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= s.size()) return 0;
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < low || b > high) return 0;
    low = 0x80;
    high = 0xBF;
    code = (code << 6) | (b & 0x3Fu);
    bad = i + 1;
  }
  return length;
}

void AppendUtf16(char32_t code, std::u16string& out) {
  if (code < 0x10000) {
    out.push_back(static_cast<char16_t>(code));
  } else {
    code -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
  }
}

// Decodes the sequence at the start of `s` into `out`; returns the bytes read.
std::size_t DecodeUtf8One(std::string_view s, std::u16string& out) {
  char32_t code = 0;
  std::size_t bad = 1;
  const std::size_t length = Utf8Sequence(s, code, bad);
  if (length == 0) {
    out.push_back(kQuestion);
    return bad;
  }
  AppendUtf16(code, out);
  return length;
}

void DecodeUtf8(std::string_view utf8, std::u16string& out) {
  out.reserve(out.size() + utf8.size());
  while (!utf8.empty()) utf8.remove_prefix(DecodeUtf8One(utf8, out));
}

// A lone surrogate becomes "?".
void EncodeUtf8(std::u16string_view wide, std::string& out) {
  out.reserve(out.size() + wide.size() * 3);
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t code = wide[i];
    if (IsHighSurrogate(wide[i]) && i + 1 < wide.size() && IsLowSurrogate(wide[i + 1])) {
      code = 0x10000 + ((code - 0xD800) << 10) + (wide[i + 1] - 0xDC00u);
      ++i;
    } else if (IsHighSurrogate(wide[i]) || IsLowSurrogate(wide[i])) {
      code = '?';
    }
    AppendUtf8(code, out);
  }
}

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// The end of the ASCII run starting at `i`, eight bytes at a step: most of a
// page is markup.
std::size_t AsciiRunEnd(std::string_view s, std::size_t i) {
  for (std::uint64_t word; i + 8 <= s.size(); i += 8) {
    std::memcpy(&word, s.data() + i, 8);
    if (word & kHighBits) break;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

// A high bit at each byte of `word` that is zero (exact: no borrow from one
// byte into the next).
std::uint64_t ZeroBytes(std::uint64_t word) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  return ~(((word & kLow7) + kLow7) | word | kLow7);
}

// `word` without the bytes marked in `marks` (a high bit each), the others
// kept in order from the low byte up; `kept` is how many are left.
std::uint64_t DropBytes(std::uint64_t word, std::uint64_t marks, std::size_t& kept) {
  kept = 8;
  // From the highest mark down, so that the lower ones keep their places.
  while (marks != 0) {
    const int at = (63 - std::countl_zero(marks)) / 8;
    const std::uint64_t below = at == 0 ? 0 : word & ((std::uint64_t{1} << (8 * at)) - 1);
    const std::uint64_t above = at == 7 ? 0 : word >> (8 * (at + 1));
    word = below | (above << (8 * at));
    marks &= ~(std::uint64_t{0x80} << (8 * at));
    --kept;
  }
  return word;
}

// ASCII bytes as a page wants them: quotes dropped, zero bytes made spaces.
// `to` may be `from` or before it. Returns the bytes written.
std::size_t CopyPageAscii(char* to, const char* from, std::size_t n) {
  std::size_t kept = 0;
  std::size_t i = 0;
  // Eight bytes at a time: a word is loaded before any byte of it is
  // written, and its eight bytes land no further on than it was read from.
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, from + i, 8);
    const std::uint64_t zeros = ZeroBytes(word);
    word |= (zeros >> 7) * ' ';
    std::size_t left = 0;
    word = DropBytes(word, ZeroBytes(word ^ (kOnes * '"')), left);
    std::memcpy(to + kept, &word, 8);
    kept += left;
  }
  for (; i < n; ++i) {
    const char c = from[i];
    to[kept] = static_cast<char>(c | (c == '\0') * ' ');
    kept += c != '"';
  }
  return kept;
}

// Where converted bytes go: appended to a string, or written over the input
// itself, behind the point the converter has read to.
class AppendSink {
 public:
  explicit AppendSink(std::string& out) : out_(out) {}
  void Ascii(std::string_view run) { out_.append(run); }
  void Wide(std::u16string_view wide) { EncodeGbk(wide, out_); }

 private:
  std::string& out_;
};

class InPlaceSink {
 public:
  InPlaceSink(std::string& bytes, bool page) : data_(bytes.data()), page_(page) {}
  // `run` lies in the input, at or after where the next byte goes.
  void Ascii(std::string_view run) {
    char* to = data_ + written_;
    if (page_) {
      written_ += CopyPageAscii(to, run.data(), run.size());
      return;
    }
    if (to != run.data()) std::memmove(to, run.data(), run.size());
    written_ += run.size();
  }
  // Every unit came from input already read, and none is longer in GBK
  // than it was in UTF-8: the room up to there holds its form.
  void Wide(std::u16string_view wide) {
    if (wide.empty()) return;
    written_ += EncodeGbkAt(wide, data_ + written_);
  }
  std::size_t size() const { return written_; }

 private:
  char* data_;
  std::size_t written_ = 0;
  bool page_;
};

// UTF-8 straight to GBK. ASCII runs go to the sink as they are; the rest is
// decoded into a bounded UTF-16 buffer, encoded a block at a time (each unit
// through the platform converter once, then from a table). With `page` set,
// quotes are dropped from the ASCII bytes and zero bytes made spaces on the
// way (the converter never writes either byte for anything but an ASCII one).
template <class Sink>
void Utf8ToGbkInto(std::string_view utf8, Sink& sink, bool page, std::size_t flushAt) {
  constexpr std::size_t kAsciiRun = 32;
  std::u16string wide;
  wide.reserve(flushAt + 4);
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t ascii = AsciiRunEnd(utf8, i);
    if (ascii - i >= kAsciiRun || (ascii == utf8.size() && wide.empty())) {
      sink.Wide(wide);
      wide.clear();
      sink.Ascii(utf8.substr(i, ascii - i));
    } else if (page) {
      for (std::size_t k = i; k < ascii; ++k) {
        const char c = utf8[k];
        if (c != '"') wide.push_back(c == '\0' ? u' ' : static_cast<char16_t>(c));
      }
    } else {
      wide.append(utf8.begin() + static_cast<std::ptrdiff_t>(i),
                  utf8.begin() + static_cast<std::ptrdiff_t>(ascii));
    }
    i = ascii;
    while (i < utf8.size()) {
      const auto b0 = static_cast<unsigned char>(utf8[i]);
      if (b0 < 0x80) break;
      // The common three-byte form (CJK) inline; everything else, invalid
      // input included, through the full decoder.
      if (b0 >= 0xE1 && b0 <= 0xEF && b0 != 0xED && i + 2 < utf8.size()) {
        const auto b1 = static_cast<unsigned char>(utf8[i + 1]);
        const auto b2 = static_cast<unsigned char>(utf8[i + 2]);
        if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80) {
          wide.push_back(static_cast<char16_t>(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F)));
          i += 3;
          continue;
        }
      }
      i += DecodeUtf8One(utf8.substr(i), wide);
    }
    if (wide.size() >= flushAt) {
      sink.Wide(wide);
      wide.clear();
    }
  }
  sink.Wide(wide);
}

void Utf8ToGbk(std::string_view utf8, std::string& out) {
  out.reserve(out.size() + utf8.size());
  AppendSink sink(out);
  Utf8ToGbkInto(utf8, sink, false, kWideFlushUnits);
}

// The slow way, by way of UTF-16: what GbkToUtf8 gives for any byte it does
// not look up itself.
void AppendGbkAsUtf8(std::string_view gbk, std::string& out) {
  std::u16string wide;
  DecodeGbk(gbk, wide);
  EncodeUtf8(wide, out);
}

// The UTF-8 form of each lead/trail pair once it has been converted: the
// length in the top byte (0 while unknown), up to three bytes below. Every
// thread may fill it; they all write the same value for a pair, and a pair
// reads as unknown until its whole value is in.
constexpr std::size_t kTrailsPerLead = 0xFE - 0x40 + 1;
std::atomic<std::uint32_t> gPairUtf8[(0xFE - 0x81 + 1) * kTrailsPerLead];

// GBK is read pair by pair (a lead byte takes the trail byte after it, as
// the converter does), so a pair converts alike wherever it stands: each is
// converted once and then copied, instead of a converter call over every
// character of every text.
std::string GbkToUtf8(std::string_view gbk) {
  std::string out;
  out.reserve(gbk.size() + gbk.size() / 2);
  for (std::size_t i = 0; i < gbk.size();) {
    const std::size_t ascii = AsciiRunEnd(gbk, i);
    out.append(gbk, i, ascii - i);
    i = ascii;
    if (i == gbk.size()) break;
    const auto lead = static_cast<unsigned char>(gbk[i]);
    if (!IsGbkLead(lead) || i + 1 == gbk.size() ||
        !IsGbkTrail(static_cast<unsigned char>(gbk[i + 1]))) {
      AppendGbkAsUtf8(gbk.substr(i, 1), out);
      ++i;
      continue;
    }
    const auto trail = static_cast<unsigned char>(gbk[i + 1]);
    std::atomic<std::uint32_t>& slot = gPairUtf8[(lead - 0x81) * kTrailsPerLead + (trail - 0x40)];
    std::uint32_t known = slot.load(std::memory_order_relaxed);
    if (known == 0) {
      std::string utf8;
      AppendGbkAsUtf8(gbk.substr(i, 2), utf8);
      if (utf8.empty() || utf8.size() > 3) {  // not one character: not kept
        out += utf8;
        i += 2;
        continue;
      }
      known = static_cast<std::uint32_t>(utf8.size()) << 24;
      for (std::size_t k = 0; k < utf8.size(); ++k) {
        known |= static_cast<std::uint32_t>(static_cast<unsigned char>(utf8[k])) << (8 * k);
      }
      slot.store(known, std::memory_order_relaxed);
    }
    for (std::uint32_t k = 0; k < known >> 24; ++k) out.push_back(static_cast<char>(known >> (8 * k)));
    i += 2;
  }
  return out;
}

// Wide form: UTF-16LE units and one zero unit.
Bytes WideForm(const std::u16string& wide) {
  Bytes bytes;
  bytes.reserve((wide.size() + 1) * 2);
  for (char16_t unit : wide) {
    const unsigned char pair[2] = {static_cast<unsigned char>(unit & 0xFF), static_cast<unsigned char>(unit >> 8)};
    bytes.append(pair, 2);
  }
  const unsigned char zero[2] = {0, 0};
  bytes.append(zero, 2);
  return bytes;
}

// The units of a wide form up to its first zero unit; an odd last byte is
// not a unit.
std::u16string WideUnits(const Bytes& wide) {
  std::u16string units;
  const auto* p = reinterpret_cast<const unsigned char*>(wide.data());
  for (std::size_t i = 0; i + 1 < wide.size(); i += 2) {
    const auto unit = static_cast<char16_t>(p[i] | (p[i + 1] << 8));
    if (unit == 0) break;
    units.push_back(unit);
  }
  return units;
}

bool IsGbkCodePage(int codePage) { return codePage == 0 || codePage == kCodePageGbk; }

enum class Charset { kUnknown, kUtf8, kGbk };

Charset CharsetNamed(const Text& name, Charset omitted) {
  if (name.empty()) return omitted;
  std::string lower(name.view());
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  if (lower == "utf-8" || lower == "utf8") return Charset::kUtf8;
  if (lower == "gbk" || lower == "gb2312" || lower == "cp936" || lower == "windows-936" || lower == "x-gbk") {
    return Charset::kGbk;
  }
  return Charset::kUnknown;
}

}  // namespace

Text AnsiToUtf8(const Text& text) { return Text(GbkToUtf8(text.view())); }

Utf8 Utf8Of(const Text& text) { return Utf8(GbkToUtf8(text.view())); }

Text Utf8ToAnsi(const Utf8& text) {
  std::string gbk;
  Utf8ToGbk(text.view(), gbk);
  return Text(std::move(gbk));
}

Utf8 ValidUtf8(std::string_view bytes) {
  if (IsUtf8(bytes)) return Utf8(bytes);
  std::string out;
  for (const char32_t code : Utf8CodePoints(bytes)) AppendUtf8(code, out);
  return Utf8(std::move(out));
}

std::u32string Utf8CodePoints(std::string_view utf8) {
  std::u32string points;
  points.reserve(utf8.size());
  while (!utf8.empty()) {
    char32_t code = 0;
    std::size_t bad = 1;
    const std::size_t length = Utf8Sequence(utf8, code, bad);
    points.push_back(length == 0 ? char32_t{kQuestion} : code);
    utf8.remove_prefix(length == 0 ? bad : length);
  }
  return points;
}

// Only code pages 936 (and 0, which is 936 here) and 65001 are known; any
// other gives a wide form holding just the zero unit.
Bytes TextToWide(const Text& text, int codePage) {
  std::u16string wide;
  if (codePage == kCodePageUtf8) {
    DecodeUtf8(text.view(), wide);
  } else if (IsGbkCodePage(codePage)) {
    DecodeGbk(text.view(), wide);
  }
  return WideForm(wide);
}

Text WideToText(const Bytes& wide, int codePage) {
  const std::u16string units = WideUnits(wide);
  std::string out;
  if (codePage == kCodePageUtf8) {
    EncodeUtf8(units, out);
  } else if (IsGbkCodePage(codePage)) {
    EncodeGbk(units, out);
  }
  return Text(out);
}

// The source is read into GBK first, so a character without a GBK form is "?"
// whatever the target. A UTF-8 source loses a leading byte-order mark; no
// target gets one. Zero bytes pass through like any other character.
Bytes ConvertCharset(const Bytes& bytes, const Text& source, const Text& target, std::optional<int> start) {
  const Charset from = CharsetNamed(source, Charset::kUtf8);
  const Charset to = CharsetNamed(target, Charset::kGbk);
  if (from == Charset::kUnknown || to == Charset::kUnknown) return Bytes();

  std::string gbk;
  if (from == Charset::kUtf8) {
    std::string_view in = bytes.view();
    if (in.starts_with("\xEF\xBB\xBF")) in.remove_prefix(3);
    Utf8ToGbk(in, gbk);
  } else {
    std::u16string wide;
    DecodeGbk(bytes.view(), wide);
    EncodeGbk(wide, gbk);
  }
  std::string result = to == Charset::kGbk ? std::move(gbk) : GbkToUtf8(gbk);

  std::size_t skip = start ? static_cast<std::size_t>(std::max(*start, 0)) : 0;
  result.erase(0, std::min(skip, result.size()));
  return Bytes(std::move(result));
}

void Utf8ToGbkInPlace(std::string& bytes, AsciiBytes ascii, std::size_t flushAt) {
  std::string_view in(bytes);
  const std::size_t lead = in.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  in.remove_prefix(lead);
  const bool page = ascii == AsciiBytes::kPage;
  InPlaceSink sink(bytes, page);
  Utf8ToGbkInto(in, sink, page, std::max<std::size_t>(flushAt, 1));
  bytes.resize(sink.size());
}

void AppendUtf8(char32_t code, std::string& out) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

bool IsUtf8(std::string_view bytes) {
  char32_t code = 0;
  std::size_t bad = 0;
  while (!bytes.empty()) {
    const std::size_t length = Utf8Sequence(bytes, code, bad);
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

}  // namespace ktv
