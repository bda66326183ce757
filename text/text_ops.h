// The text and byte-set operations every module builds on. Positions are
// 1-based byte positions; a byte 0x81..0xFE starts a two-byte character (0x80
// and 0xFF stand alone, as in code page 936), and
// finding, replacing, splitting, trimming and case changes step over such a
// character whole, so no match begins on its second byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace ktv {

int TextLength(const Text& t);
Text TextLeft(const Text& t, int n);
Text TextRight(const Text& t, int n);
Text TextMid(const Text& t, int start, int n);

// First occurrence of s beginning at or after start (below 1: 1). -1 when
// none or start > length. Empty s: 1 if the searched part is not empty.
int FindText(const Text& t, const Text& s, int start = 1, bool ignoreCase = false);
// FindText over a view, 0-based and case-sensitive, for cutting a large text
// up without copying its parts: the index of the first occurrence of
// (non-empty) s at or after `from`, never inside a two-byte character, or
// std::string_view::npos.
std::size_t FindInView(std::string_view t, std::string_view s, std::size_t from = 0);

// FindInView for one pattern sought in many texts (a marker in each row of a
// page): the pattern's skip table is made once, not once a search.
class ViewFinder {
 public:
  // `s` (not empty) must outlive the finder.
  explicit ViewFinder(std::string_view s);
  std::size_t Find(std::string_view t, std::size_t from = 0) const;

 private:
  std::string_view s_;
  std::uint32_t skip_[256];
};

// Last occurrence lying wholly before `start` (nullopt: anywhere).
// start < 2: -1.
int FindTextReverse(const Text& t, const Text& s, std::optional<int> start = std::nullopt,
                    bool ignoreCase = false);

// From start on, non-overlapping occurrences of s become r, at most `count`
// (nullopt: all; 0: none). Note the default: ASCII letters match either case
// unless caseSensitive is true.
Text ReplaceText(const Text& t, const Text& s, const Text& r = Text(), int start = 1,
                 std::optional<int> count = std::nullopt, bool caseSensitive = false);

// Pieces between separators. A leading or doubled separator gives an empty
// piece, a trailing one gives none; empty t gives no pieces.
TextArray SplitText(const Text& t, const Text& sep);
// Where SplitText's pieces lie in t, as 0-based [begin, end) byte offsets:
// for cutting a large text up without copying its pieces.
struct TextSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};
std::vector<TextSpan> SplitSpans(const Text& t, const Text& sep);

Text TrimSpaces(const Text& t);  // ASCII spaces and A1 A1 at both ends
Text ToUpper(const Text& t);     // ASCII letters only
Text ToLower(const Text& t);

Text CharFromCode(int code);     // one byte; 0: empty
int CharCode(const Text& t);     // first byte as signed char; empty: 0
int TextToInt(const Text& t);
Text ToHexText(std::uint32_t value);  // upper case, no leading zeros
Text SpaceText(int n);
Text RepeatText(int n, const Text& t);

Bytes TextToBytes(const Text& t);
Text BytesToText(const Bytes& b);
Text BytesToText(Bytes&& b);  // takes the storage over
int BytesLength(const Bytes& b);
Bytes BytesLeft(const Bytes& b, int n);
Bytes BytesMid(const Bytes& b, int start, int n);
Bytes ZeroBytes(int n);

}  // namespace ktv
