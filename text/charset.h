// Character-set conversion. Texts are code page 936 everywhere; code page 0
// means 936 on every platform. Invalid input never stops a conversion: each
// bad sequence becomes "?", as does a character with no form in the target.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "text/text.h"

namespace ktv {

constexpr int kCodePageGbk = 936;
constexpr int kCodePageUtf8 = 65001;

Text AnsiToUtf8(const Text& text);
// The same conversions between the two text types: GBK to UTF-8 loses
// nothing; UTF-8 to GBK makes "?" of what GBK has no form for.
Utf8 Utf8Of(const Text& text);
Text Utf8ToAnsi(const Utf8& text);

// UTF-16LE code units of `text` read in `codePage`, ending in one zero unit.
Bytes TextToWide(const Text& text, int codePage = kCodePageUtf8);
// The wide form (up to its first zero unit) written in `codePage`.
Text WideToText(const Bytes& wide, int codePage = 0);

// Re-encodes `bytes` from charset `source` ("UTF-8" when empty) to `target`
// ("GBK" when empty) by way of a GBK text; `start` skips that many leading
// bytes of the result. An unknown charset name gives an empty byte set.
Bytes ConvertCharset(const Bytes& bytes, const Text& source = Text(), const Text& target = Text(),
                     std::optional<int> start = std::nullopt);

// What an in-place conversion does with ASCII bytes: keeps them, or (for a
// page whose markup is read without its quotes) drops every double quote and
// makes every zero byte a space, as a pass over the result would.
enum class AsciiBytes { kKept, kPage };

// UTF-16 units gathered for each call of the platform converter.
inline constexpr std::size_t kWideFlushUnits = 16384;

// UTF-8 to GBK as ConvertCharset does it (a leading byte-order mark
// dropped), inside `bytes` itself: no character is longer in GBK than in
// UTF-8, so the result is written straight over bytes already read. A large
// answer becomes its page with no second page-sized buffer. `flushAt`
// replaces kWideFlushUnits (tests reach the block edges with small ones).
void Utf8ToGbkInPlace(std::string& bytes, AsciiBytes ascii = AsciiBytes::kKept,
                      std::size_t flushAt = kWideFlushUnits);

// `bytes` as a UTF-8 text: each invalid sequence becomes one "?".
Utf8 ValidUtf8(std::string_view bytes);
// The code points of `utf8`; each invalid sequence becomes one "?".
std::u32string Utf8CodePoints(std::string_view utf8);

// Appends the UTF-8 bytes of one code point (at most 0x10FFFF, no surrogate).
void AppendUtf8(char32_t code, std::string& out);

// True when every byte belongs to a well-formed UTF-8 sequence: no overlong
// form, no surrogate, nothing past U+10FFFF, nothing cut off at the end.
bool IsUtf8(std::string_view bytes);

}  // namespace ktv
