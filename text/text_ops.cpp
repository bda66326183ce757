#include "text/text_ops.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/ascii.h"
#include "text/gbk_bytes.h"

namespace ktv {

namespace {

using std::size_t;
using std::string_view;
constexpr size_t npos = string_view::npos;

inline unsigned char U8(char c) { return static_cast<unsigned char>(c); }
// 0x80 can still be the second byte of a pair; it never starts one.
inline bool IsLead(char c) { return IsGbkLead(U8(c)); }

// Decides whether a byte index starts a character, for indexes that only move
// forward. A position starts a character exactly when the run of lead bytes
// just before it has even length, counted back to the first byte that cannot
// lead (it always ends a character) or to a position already known to start one. The
// known position follows the queries, so the total back-scan stays linear even
// on a text made only of lead bytes.
class ForwardBoundaries {
 public:
  explicit ForwardBoundaries(string_view t) : t_(t) {}

  bool At(size_t i) {
    size_t j = i;
    while (j > known_ && IsLead(t_[j - 1])) --j;
    const bool boundary = ((i - j) & 1) == 0;
    known_ = boundary ? i : i - 1;
    return boundary;
  }

 private:
  string_view t_;
  size_t known_ = 0;
};

// The same decision for indexes that only move backward. Remembers the last
// run of lead bytes it walked so that a later query inside it costs nothing.
class BackwardBoundaries {
 public:
  explicit BackwardBoundaries(string_view t) : t_(t) {}

  bool At(size_t i) {
    if (!(has_run_ && i >= run_start_ && i <= run_end_)) {
      size_t j = i;
      while (j > 0 && IsLead(t_[j - 1])) --j;
      run_start_ = j;
      run_end_ = i;
      has_run_ = true;
    }
    return ((i - run_start_) & 1) == 0;
  }

 private:
  string_view t_;
  size_t run_start_ = 0;
  size_t run_end_ = 0;
  bool has_run_ = false;
};

// Marks the bytes of `s` that are second bytes of its two-byte characters.
// Those are compared exactly even when letters match either case.
std::vector<bool> TrailMask(string_view s) {
  std::vector<bool> trail(s.size(), false);
  for (size_t i = 0; i < s.size(); ++i) {
    if (IsLead(s[i]) && i + 1 < s.size()) trail[++i] = true;
  }
  return trail;
}

bool MatchesFoldedAt(string_view t, size_t p, string_view s, const std::vector<bool>& trail) {
  for (size_t k = 0; k < s.size(); ++k) {
    const char a = t[p + k];
    const char b = s[k];
    if (a == b) continue;
    if (trail[k] || FoldLower(a) != FoldLower(b)) return false;
  }
  return true;
}

// Whether either-case matching can differ from exact matching for `s`.
bool HasFoldableLetter(string_view s, const std::vector<bool>& trail) {
  for (size_t k = 0; k < s.size(); ++k) {
    if (!trail[k] && IsAsciiLetter(s[k])) return true;
  }
  return false;
}

// Horspool's skip table for an exact pattern: a long marker in a long page
// is found in strides instead of stopping at each '<' a first-byte scan
// meets.
class SkipSearch {
 public:
  explicit SkipSearch(string_view s) : s_(s) {
    std::fill(std::begin(skip_), std::end(skip_), static_cast<std::uint32_t>(s.size()));
    for (size_t k = 0; k + 1 < s.size(); ++k) {
      skip_[U8(s[k])] = static_cast<std::uint32_t>(s.size() - 1 - k);
    }
  }

  size_t Find(string_view t, size_t from) const {
    const size_t m = s_.size();
    const char last = s_[m - 1];
    for (size_t p = from; m <= t.size() && p <= t.size() - m; p += skip_[U8(t[p + m - 1])]) {
      if (t[p + m - 1] == last && t.compare(p, m - 1, s_.substr(0, m - 1)) == 0) return p;
    }
    return npos;
  }

  // Worth its table only for a pattern of a few bytes in a long text.
  static bool Pays(string_view t, string_view s) { return s.size() >= 4 && t.size() >= 4096; }

 private:
  string_view s_;
  std::uint32_t skip_[256];
};

// Occurrences of `s` in `t` that begin on a character boundary, found left to
// right from a position that only moves forward.
class ForwardSearch {
 public:
  ForwardSearch(string_view t, string_view s, bool ignoreCase) : t_(t), s_(s), bounds_(t) {
    if (ignoreCase) {
      trail_ = TrailMask(s);
      fold_ = HasFoldableLetter(s, trail_);
    }
    if (fold_) {
      lo_ = FoldLower(s[0]);
      hi_ = FoldUpper(s[0]);
    } else if (SkipSearch::Pays(t, s)) {
      skip_.emplace(s);
    }
  }

  // First boundary occurrence beginning at index >= from, or npos. `s` must
  // not be empty.
  size_t Next(size_t from) {
    if (!fold_) {
      for (;;) {
        const size_t p = skip_              ? skip_->Find(t_, from)
                         : s_.size() == 1 ? t_.find(s_[0], from)
                                          : t_.find(s_, from);
        if (p == npos) return npos;
        if (bounds_.At(p)) return p;
        from = p + 1;
      }
    }
    if (s_.size() > t_.size()) return npos;
    const size_t last = t_.size() - s_.size();
    for (;;) {
      const size_t p = NextFirstByte(from);
      if (p == npos || p > last) return npos;
      if (MatchesFolded(p) && bounds_.At(p)) return p;
      from = p + 1;
    }
  }

 private:
  // Next index >= from holding the first byte of `s` in either case. Keeps
  // one look-ahead per case so that neither byte is searched twice.
  size_t NextFirstByte(size_t from) {
    if (lo_ == hi_) return t_.find(lo_, from);
    if (!looked_ || (next_lo_ != npos && next_lo_ < from)) next_lo_ = t_.find(lo_, from);
    if (!looked_ || (next_hi_ != npos && next_hi_ < from)) next_hi_ = t_.find(hi_, from);
    looked_ = true;
    return std::min(next_lo_, next_hi_);
  }

  bool MatchesFolded(size_t p) const { return MatchesFoldedAt(t_, p, s_, trail_); }

  string_view t_;
  string_view s_;
  ForwardBoundaries bounds_;
  std::optional<SkipSearch> skip_;
  std::vector<bool> trail_;
  bool fold_ = false;
  char lo_ = 0;
  char hi_ = 0;
  size_t next_lo_ = npos;
  size_t next_hi_ = npos;
  bool looked_ = false;
};

// Last boundary occurrence of non-empty `s` beginning at index <= maxBegin.
size_t FindLastBoundary(string_view t, string_view s, size_t maxBegin, bool ignoreCase) {
  if (s.size() > t.size()) return npos;
  maxBegin = std::min(maxBegin, t.size() - s.size());
  BackwardBoundaries bounds(t);
  const std::vector<bool> trail = ignoreCase ? TrailMask(s) : std::vector<bool>();
  if (!ignoreCase || !HasFoldableLetter(s, trail)) {
    size_t pos = maxBegin;
    for (;;) {
      const size_t p = t.rfind(s, pos);
      if (p == npos) return npos;
      if (bounds.At(p)) return p;
      if (p == 0) return npos;
      pos = p - 1;
    }
  }
  const char first = FoldLower(s[0]);
  for (size_t p = maxBegin + 1; p-- > 0;) {
    if (FoldLower(t[p]) == first && MatchesFoldedAt(t, p, s, trail) && bounds.At(p)) return p;
  }
  return npos;
}

Text FromView(string_view v) { return Text(v); }

// Clamps a 64-bit position or count into int's range.
int ClampInt(long long v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

int TextLength(const Text& t) { return t.length(); }

Text TextLeft(const Text& t, int n) {
  if (n < 1) return Text();
  return Text(t, 0, static_cast<size_t>(n));
}

Text TextRight(const Text& t, int n) {
  if (n < 1) return Text();
  const string_view v = t.view();
  const size_t k = std::min(v.size(), static_cast<size_t>(n));
  return Text(t, v.size() - k, k);
}

Text TextMid(const Text& t, int start, int n) {
  if (start < 1 || start > t.length() || n < 1) return Text();
  return Text(t, static_cast<size_t>(start - 1), static_cast<size_t>(n));
}

int FindText(const Text& t, const Text& s, int start, bool ignoreCase) {
  if (start < 1) start = 1;
  if (start > t.length()) return -1;
  if (s.empty()) return 1;
  ForwardSearch search(t.view(), s.view(), ignoreCase);
  const size_t p = search.Next(static_cast<size_t>(start - 1));
  return p == npos ? -1 : static_cast<int>(p + 1);
}

std::size_t FindInView(string_view t, string_view s, std::size_t from) {
  if (s.empty() || from >= t.size()) return npos;
  ForwardSearch search(t, s, false);
  return search.Next(from);
}

ViewFinder::ViewFinder(std::string_view s) : s_(s) {
  std::fill(std::begin(skip_), std::end(skip_), static_cast<std::uint32_t>(s.size()));
  for (size_t k = 0; k + 1 < s.size(); ++k) skip_[U8(s[k])] = static_cast<std::uint32_t>(s.size() - 1 - k);
}

std::size_t ViewFinder::Find(string_view t, std::size_t from) const {
  const size_t m = s_.size();
  if (m == 0 || from >= t.size() || m > t.size()) return npos;
  const char last = s_[m - 1];
  ForwardBoundaries bounds(t);
  for (size_t p = from; p <= t.size() - m;) {
    if (t[p + m - 1] == last && t.compare(p, m - 1, s_.substr(0, m - 1)) == 0) {
      if (bounds.At(p)) return p;
      ++p;  // inside a character: the next position, not the next stride
      continue;
    }
    p += skip_[U8(t[p + m - 1])];
  }
  return npos;
}

int FindTextReverse(const Text& t, const Text& s, std::optional<int> start, bool ignoreCase) {
  if (s.empty() || t.empty()) return -1;
  // The occurrence must end before `start`: begin + length - 1 < start.
  long long limit = start ? static_cast<long long>(*start) - 1 : static_cast<long long>(t.length());
  if (start && *start < 2) return -1;
  limit = std::min<long long>(limit, t.length());  // bytes available before start
  if (limit < s.length()) return -1;
  const auto maxBegin = static_cast<size_t>(limit - s.length());
  const size_t p = FindLastBoundary(t.view(), s.view(), maxBegin, ignoreCase);
  return p == npos ? -1 : static_cast<int>(p + 1);
}

Text ReplaceText(const Text& t, const Text& s, const Text& r, int start,
                 std::optional<int> count, bool caseSensitive) {
  if (t.empty() || s.empty() || start > t.length()) return t;
  if (start < 1) start = 1;
  long long remaining = count ? *count : -1;  // -1: no limit
  if (count && *count <= 0) return t;
  const string_view tv = t.view();
  const string_view sv = s.view();
  ForwardSearch search(tv, sv, !caseSensitive);
  size_t from = static_cast<size_t>(start - 1);
  size_t p = search.Next(from);
  if (p == npos) return t;
  // Built in place: the result can be as large as a whole page.
  Text out;
  out.reserve(tv.size());
  size_t copied = 0;
  while (p != npos) {
    out.append(t, copied, p - copied);
    out += r;
    copied = p + sv.size();
    if (remaining > 0 && --remaining == 0) break;
    p = search.Next(copied);
  }
  out.append(t, copied, npos);
  return out;
}

std::vector<TextSpan> SplitSpans(const Text& t, const Text& sep) {
  std::vector<TextSpan> spans;
  if (t.empty()) return spans;
  const string_view tv = t.view();
  if (sep.empty()) {
    spans.push_back({0, tv.size()});
    return spans;
  }
  const string_view sv = sep.view();
  ForwardSearch search(tv, sv, false);
  size_t begin = 0;
  for (size_t p = search.Next(0); p != npos; p = search.Next(begin)) {
    spans.push_back({begin, p});
    begin = p + sv.size();
  }
  // A separator at the very end closes the last piece without opening one.
  if (begin < tv.size()) spans.push_back({begin, tv.size()});
  return spans;
}

TextArray SplitText(const Text& t, const Text& sep) {
  const std::vector<TextSpan> spans = SplitSpans(t, sep);
  TextArray pieces;
  pieces.reserve(spans.size());
  for (const TextSpan& span : spans) pieces.emplace_back(t, span.begin, span.end - span.begin);
  return pieces;
}

Text TrimSpaces(const Text& t) {
  const string_view v = t.view();
  const size_t n = v.size();
  size_t begin = n;  // first byte of the first character that is not a space
  size_t end = 0;    // one past the last such character
  for (size_t i = 0; i < n;) {
    size_t width = 1;
    bool space = false;
    if (IsLead(v[i])) {
      width = std::min<size_t>(2, n - i);
      space = width == 2 && U8(v[i]) == 0xA1 && U8(v[i + 1]) == 0xA1;
    } else {
      space = v[i] == ' ';
    }
    if (!space) {
      if (begin == n) begin = i;
      end = i + width;
    }
    i += width;
  }
  if (begin >= end) return Text();
  return Text(t, begin, end - begin);
}

namespace {

template <typename F>
Text MapAsciiLetters(const Text& t, F f) {
  std::string out(t.view());
  for (size_t i = 0; i < out.size(); ++i) {
    if (IsLead(out[i])) {
      ++i;  // the second byte belongs to the same character
    } else {
      out[i] = f(out[i]);
    }
  }
  return Text(string_view(out));
}

}  // namespace

Text ToUpper(const Text& t) { return MapAsciiLetters(t, FoldUpper); }
Text ToLower(const Text& t) { return MapAsciiLetters(t, FoldLower); }

Text CharFromCode(int code) {
  const char c = static_cast<char>(static_cast<unsigned char>(code & 0xFF));
  if (c == '\0') return Text();
  return FromView(string_view(&c, 1));
}

int CharCode(const Text& t) {
  if (t.empty()) return 0;
  return static_cast<int>(static_cast<signed char>(t.view()[0]));
}

int TextToInt(const Text& t) {
  // Full-width forms first: A3 A1..A3 FE are the ASCII characters 21..7E and
  // A1 A1 is a space.
  const string_view v = t.view();
  std::string folded;
  folded.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    if (IsLead(v[i]) && i + 1 < v.size()) {
      const unsigned char a = U8(v[i]);
      const unsigned char b = U8(v[i + 1]);
      if (a == 0xA3 && b >= 0xA1 && b <= 0xFE) {
        folded.push_back(static_cast<char>(b - 0x80));
      } else if (a == 0xA1 && b == 0xA1) {
        folded.push_back(' ');
      } else {
        folded.push_back(v[i]);
        folded.push_back(v[i + 1]);
      }
      ++i;
    } else {
      folded.push_back(v[i]);
    }
  }
  size_t i = 0;
  const auto isWhite = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  };
  while (i < folded.size() && isWhite(folded[i])) ++i;
  bool negative = false;
  if (i < folded.size() && (folded[i] == '+' || folded[i] == '-')) {
    negative = folded[i] == '-';
    ++i;
  }
  long long value = 0;  // kept within one past int's range, so it cannot overflow
  const long long cap = static_cast<long long>(INT_MAX) + 1;
  for (; i < folded.size() && folded[i] >= '0' && folded[i] <= '9'; ++i) {
    value = std::min(cap, value * 10 + (folded[i] - '0'));
  }
  return ClampInt(negative ? -value : value);
}

Text ToHexText(std::uint32_t value) {
  char buf[8];
  size_t n = 0;
  do {
    buf[n++] = kHexDigits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  std::string out(buf, n);
  std::reverse(out.begin(), out.end());
  return Text(string_view(out));
}

Text SpaceText(int n) {
  if (n < 1) return Text();
  return Text(string_view(std::string(static_cast<size_t>(n), ' ')));
}

Text RepeatText(int n, const Text& t) {
  if (n < 1 || t.empty()) return Text();
  std::string out;
  out.reserve(static_cast<size_t>(n) * t.view().size());
  for (int i = 0; i < n; ++i) out.append(t.view());
  return Text(string_view(out));
}

Bytes TextToBytes(const Text& t) { return Bytes(t.view()); }

Text BytesToText(const Bytes& b) { return Text(b.view()); }

Text BytesToText(Bytes&& b) { return Text(std::move(b).release()); }

int BytesLength(const Bytes& b) { return static_cast<int>(b.size()); }

Bytes BytesLeft(const Bytes& b, int n) {
  if (n < 1) return Bytes();
  return Bytes(b.view().substr(0, static_cast<size_t>(n)));
}

Bytes BytesMid(const Bytes& b, int start, int n) {
  if (start < 1) start = 1;
  if (n < 1 || static_cast<size_t>(start) > b.size()) return Bytes();
  return Bytes(b.view().substr(static_cast<size_t>(start - 1), static_cast<size_t>(n)));
}

Bytes ZeroBytes(int n) {
  if (n < 1) return Bytes();
  return Bytes(string_view(std::string(static_cast<size_t>(n), '\0')));
}

}  // namespace ktv
