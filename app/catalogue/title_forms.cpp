// The forgiving forms of a title, worked out on its code points; see
// title_forms.h. Conservative on purpose: a hyphen inside Latin words, an
// "&", "DJ版", a year and brackets in the middle of a title stay as they are.
#include "app/catalogue/title_forms.h"

#include <string>
#include <string_view>

#include "text/charset.h"
#include "text/simplified.h"

namespace ktv {
namespace {

using Points = std::u32string;

bool IsHan(char32_t c) {
  return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3134F);
}

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

// Where `c` is in `set` (npos: not there).
std::size_t IndexIn(std::u32string_view set, char32_t c) { return set.find(c); }
bool In(std::u32string_view set, char32_t c) { return IndexIn(set, c) != std::u32string_view::npos; }

// Emoji, pictographs and the joiners and selectors that build them: signs
// people put around a title, never part of one a catalogue holds.
bool IsPictograph(char32_t c) {
  return (c >= 0x2300 && c <= 0x23FF) || (c >= 0x25A0 && c <= 0x27BF) ||
         (c >= 0x2B00 && c <= 0x2BFF) || (c >= 0x1F000 && c <= 0x1FAFF) ||
         (c >= 0xFE00 && c <= 0xFE0F) || c == 0x200D || c == 0x20E3 ||
         (c >= 0xE0020 && c <= 0xE007F) || c == 0x3030 || c == 0x303D;
}

bool IsSpaceLike(char32_t c) {
  return c <= 0x20 || c == 0x7F || c == 0xA0 || (c >= 0x2000 && c <= 0x200B) ||
         c == 0x202F || c == 0x205F || c == 0x3000;
}

// Full-width signs to ASCII, every kind of space to one, pictographs gone,
// runs of spaces made one, and no space at either end.
Points Folded(const Points& in) {
  Points out;
  out.reserve(in.size());
  for (char32_t c : in) {
    if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;
    if (IsPictograph(c)) continue;
    if (IsSpaceLike(c)) {
      if (!out.empty() && out.back() != ' ') out.push_back(' ');
      continue;
    }
    out.push_back(c);
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

void TrimFront(Points& s) {
  const auto first = s.find_first_not_of(U' ');
  s.erase(0, first == Points::npos ? s.size() : first);
}

void TrimBack(Points& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

// How long the numbering or bullet at the start of `s` is (0: none).
std::size_t NumberingLength(const Points& s) {
  if (s.empty()) return 0;
  const char32_t c = s[0];
  // ①, ⑴, ⒈, ❶, ➀, ㉑ and the like: a number in one sign.
  if ((c >= 0x2460 && c <= 0x24FF) || (c >= 0x2776 && c <= 0x2793) ||
      (c >= 0x3251 && c <= 0x325F) || (c >= 0x32B1 && c <= 0x32BF)) {
    return 1;
  }
  static constexpr std::u32string_view kBullets = U"-*•·・‧>+‣⁃∙→";
  if (In(kBullets, c)) return 1;
  // [8], (8), 【8】, 〔8〕
  static constexpr std::u32string_view kOpen = U"[(【〔";
  static constexpr std::u32string_view kClose = U"])】〕";
  if (const auto kind = IndexIn(kOpen, c); kind != std::u32string_view::npos) {
    std::size_t i = 1;
    while (i < s.size() && i <= 4 && IsDigit(s[i])) ++i;
    return i > 1 && i < s.size() && s[i] == kClose[kind] ? i + 1 : 0;
  }
  // No.5 and 5. 5、 5) 5: 5, -- a number of at most four digits and its
  // sign; "2.0" or "3-4" are not numbering.
  static constexpr std::u32string_view kAfterNumber = U".、):,，_-";
  std::size_t i = 0;
  if (s.size() > 2 && (s[0] == 'N' || s[0] == 'n') && (s[1] == 'o' || s[1] == 'O')) {
    i = s[2] == '.' ? 3 : 2;
    while (i < s.size() && s[i] == ' ') ++i;
    const std::size_t digits = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (i == digits || i >= s.size()) return 0;
    if (s[i] == ' ' || IsHan(s[i])) return i;
    return In(kAfterNumber, s[i]) ? i + 1 : 0;
  }
  while (i < s.size() && i < 5 && IsDigit(s[i])) ++i;
  if (i == 0 || i > 4 || i + 1 >= s.size()) return 0;
  if (!In(kAfterNumber, s[i])) return 0;
  if (IsDigit(s[i + 1])) return 0;
  return i + 1;
}

// Drops the numbering and bullets at the start; a title that would be left
// with nothing keeps them.
void DropNumbering(Points& s) {
  for (int round = 0; round < 4; ++round) {
    const std::size_t n = NumberingLength(s);
    if (n == 0 || n >= s.size()) return;
    Points rest = s.substr(n);
    TrimFront(rest);
    if (rest.empty()) return;
    s = std::move(rest);
  }
}

// Drops one bracketed note at the end, when something comes before it.
bool DropEndNote(Points& s) {
  static constexpr std::u32string_view kOpen = U"([【〔{〖";
  static constexpr std::u32string_view kClose = U")]】〕}〗";
  if (s.empty()) return false;
  const auto kind = IndexIn(kClose, s.back());
  if (kind == std::u32string_view::npos) return false;
  int depth = 0;
  for (std::size_t i = s.size(); i-- > 0;) {
    if (s[i] == kClose[kind]) ++depth;
    if (s[i] == kOpen[kind] && --depth == 0) {
      Points before = s.substr(0, i);
      TrimBack(before);
      if (before.empty()) return false;
      s = std::move(before);
      return true;
    }
  }
  return false;
}

bool DropEndPunctuation(Points& s) {
  static constexpr std::u32string_view kEnds = U"。!~?.…,、;";
  bool dropped = false;
  while (s.size() > 1 && In(kEnds, s.back())) {
    s.pop_back();
    TrimBack(s);
    dropped = true;
  }
  return dropped;
}

// Everything tidying does but removing the spaces between Chinese characters.
Points Loosened(const Points& title) {
  Points s = Folded(title);
  DropNumbering(s);
  for (int round = 0; round < 4; ++round) {
    const bool note = DropEndNote(s);
    const bool sign = DropEndPunctuation(s);
    if (!note && !sign) break;
  }
  for (char32_t& c : s) c = Simplified(c);
  return s;
}

Points WithoutHanSpaces(const Points& s) {
  Points out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == ' ' && i > 0 && i + 1 < s.size() && IsHan(s[i - 1]) && IsHan(s[i + 1])) continue;
    out.push_back(s[i]);
  }
  return out;
}

Points Tidied(const Points& title) { return WithoutHanSpaces(Loosened(title)); }

bool AllHan(const Points& s) {
  for (const char32_t c : s) {
    if (!IsHan(c)) return false;
  }
  return !s.empty();
}

bool EqualsIgnoringCase(char32_t a, char32_t b) {
  const auto lower = [](char32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  return lower(a) == lower(b);
}

// Where the singer separator of `s` is and how long (length 0: none).
struct Cut {
  std::size_t at = 0;
  std::size_t length = 0;
};

Cut SeparatorIn(const Points& s) {
  for (const std::u32string_view sign : {U" - ", U" – ", U" — ", U"——"}) {
    if (const auto at = s.find(sign); at != Points::npos) return {at, sign.size()};
  }
  for (std::size_t i = 0; i + 4 <= s.size(); ++i) {
    if (s[i] == ' ' && EqualsIgnoringCase(s[i + 1], 'b') && EqualsIgnoringCase(s[i + 2], 'y') &&
        s[i + 3] == ' ') {
      return {i, 4};
    }
  }
  for (std::size_t i = 1; i + 1 < s.size(); ++i) {
    if ((s[i] == '-' || s[i] == '~' || s[i] == '/') && IsHan(s[i - 1]) && IsHan(s[i + 1])) {
      return {i, 1};
    }
  }
  // One space between two runs of Chinese characters: "突然好想你 五月天".
  const auto space = s.find(' ');
  if (space != Points::npos && s.find(' ', space + 1) == Points::npos &&
      AllHan(s.substr(0, space)) && AllHan(s.substr(space + 1))) {
    return {space, 1};
  }
  return {};
}

std::string ToUtf8(const Points& s) {
  std::string out;
  out.reserve(s.size() * 3);
  for (const char32_t c : s) AppendUtf8(c, out);
  return out;
}

}  // namespace

std::vector<Utf8> ForgivingForms(const Utf8& title) {
  const Points written = Utf8CodePoints(title.view());
  const Points loose = Loosened(written);
  // The tidied title, the title in 《》, the two sides of a separator.
  Points candidates[4];
  candidates[0] = WithoutHanSpaces(loose);
  const Points& tidied = candidates[0];
  if (const auto open = tidied.find(U'《'); open != Points::npos) {
    if (const auto close = tidied.find(U'》', open + 1); close != Points::npos) {
      candidates[1] = Tidied(tidied.substr(open + 1, close - open - 1));
    }
  }
  if (const Cut cut = SeparatorIn(loose); cut.length > 0) {
    candidates[2] = Tidied(loose.substr(0, cut.at));
    candidates[3] = Tidied(loose.substr(cut.at + cut.length));
  }

  std::vector<Utf8> forms;
  for (const Points& candidate : candidates) {
    if (forms.size() == kMostForgivingForms) break;
    if (candidate.empty()) continue;
    Utf8 form(ToUtf8(candidate));
    bool fresh = form.view().size() <= title.view().size() && form != title;
    for (const Utf8& earlier : forms) fresh = fresh && form != earlier;
    if (fresh) forms.push_back(std::move(form));
  }
  return forms;
}

}  // namespace ktv
