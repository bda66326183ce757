// Plain references for the fuzz targets: the text operations, marker slicing,
// percent-encoding and the results scraper written the slow, obvious way on
// std::string. Code page 936: a byte 0x81..0xFE starts a two-byte character
// and takes the next byte, whatever it is, when there is one; every other
// byte (0x80 and 0xFF included) is a character of its own.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/catalogue/scraper.h"
#include "text/ascii.h"

namespace ktv::fuzz::ref {

using std::size_t;
using std::string;

inline bool IsLead(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x81 && b <= 0xFE;
}
inline bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
inline char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Width of the character starting at i.
inline size_t Width(const string& t, size_t i) { return IsLead(t[i]) && i + 1 < t.size() ? 2 : 1; }

// starts[i]: a character begins at byte i (0-based); starts[size] is true.
inline std::vector<bool> Starts(const string& t) {
  std::vector<bool> starts(t.size() + 1, false);
  for (size_t i = 0; i < t.size(); i += Width(t, i)) starts[i] = true;
  starts[t.size()] = true;
  return starts;
}

// s at byte p of t. With fold, ASCII letters that are characters of their own
// in s match either case; second bytes of s's characters match exactly.
inline bool MatchAt(const string& t, size_t p, const string& s, const std::vector<bool>& sStarts, bool fold) {
  if (p + s.size() > t.size()) return false;
  for (size_t k = 0; k < s.size(); ++k) {
    const char a = t[p + k];
    const char b = s[k];
    if (a == b) continue;
    if (!fold || !sStarts[k] || !IsLetter(b) || Lower(a) != Lower(b)) return false;
  }
  return true;
}

inline int Find(const string& t, const string& s, long long start = 1, bool ignoreCase = false) {
  if (start < 1) start = 1;
  if (start > static_cast<long long>(t.size())) return -1;
  if (s.empty()) return 1;
  const std::vector<bool> starts = Starts(t);
  const std::vector<bool> sStarts = Starts(s);
  for (size_t p = static_cast<size_t>(start - 1); p + s.size() <= t.size(); ++p) {
    if (starts[p] && MatchAt(t, p, s, sStarts, ignoreCase)) return static_cast<int>(p + 1);
  }
  return -1;
}

inline int FindReverse(const string& t, const string& s, std::optional<long long> start = std::nullopt,
                       bool ignoreCase = false) {
  if (s.empty() || t.empty()) return -1;
  if (start && *start < 2) return -1;
  long long end = start ? *start - 1 : static_cast<long long>(t.size());  // bytes before start
  if (end > static_cast<long long>(t.size())) end = static_cast<long long>(t.size());
  const std::vector<bool> starts = Starts(t);
  const std::vector<bool> sStarts = Starts(s);
  for (long long p = end - static_cast<long long>(s.size()); p >= 0; --p) {
    const auto q = static_cast<size_t>(p);
    if (starts[q] && MatchAt(t, q, s, sStarts, ignoreCase)) return static_cast<int>(q + 1);
  }
  return -1;
}

inline string Replace(const string& t, const string& s, const string& r, long long start = 1,
                      std::optional<long long> count = std::nullopt, bool caseSensitive = false) {
  if (t.empty() || s.empty() || start > static_cast<long long>(t.size())) return t;
  if (start < 1) start = 1;
  if (count && *count <= 0) return t;
  long long left = count ? *count : -1;
  const std::vector<bool> starts = Starts(t);
  const std::vector<bool> sStarts = Starts(s);
  string out = t.substr(0, static_cast<size_t>(start - 1));
  size_t p = static_cast<size_t>(start - 1);
  while (p < t.size()) {
    if (left != 0 && starts[p] && MatchAt(t, p, s, sStarts, !caseSensitive)) {
      out += r;
      p += s.size();
      if (left > 0) --left;
    } else {
      out += t[p++];
    }
  }
  return out;
}

inline std::vector<string> Split(const string& t, const string& sep) {
  std::vector<string> pieces;
  if (t.empty()) return pieces;
  if (sep.empty()) return {t};
  const std::vector<bool> starts = Starts(t);
  size_t begin = 0;
  for (size_t p = 0; p + sep.size() <= t.size();) {
    if (starts[p] && t.compare(p, sep.size(), sep) == 0) {
      pieces.push_back(t.substr(begin, p - begin));
      p += sep.size();
      begin = p;
    } else {
      ++p;
    }
  }
  if (begin < t.size()) pieces.push_back(t.substr(begin));
  return pieces;
}

inline string Trim(const string& t) {
  std::vector<std::pair<size_t, size_t>> chars;  // begin, width
  for (size_t i = 0; i < t.size(); i += Width(t, i)) chars.emplace_back(i, Width(t, i));
  auto isSpace = [&](const std::pair<size_t, size_t>& c) {
    return c.second == 1 ? t[c.first] == ' ' : t.compare(c.first, 2, "\xA1\xA1") == 0;
  };
  size_t first = 0;
  size_t last = chars.size();
  while (first < last && isSpace(chars[first])) ++first;
  while (last > first && isSpace(chars[last - 1])) --last;
  if (first == last) return string();
  const size_t end = chars[last - 1].first + chars[last - 1].second;
  return t.substr(chars[first].first, end - chars[first].first);
}

inline string MapCase(const string& t, bool upper) {
  string out = t;
  for (size_t i = 0; i < t.size(); i += Width(t, i)) {
    if (Width(t, i) == 1) out[i] = upper ? Upper(t[i]) : Lower(t[i]);
  }
  return out;
}

// Marker slicing: "#" and the GBK for "quotation mark" inside a marker stands
// for a double quote.
inline string WithQuotes(const string& marker) { return Replace(marker, "#\xD2\xFD\xBA\xC5", "\"", 1, std::nullopt, true); }

inline string Between(const string& text, const string& left, const string& right, long long start = 0,
                      bool ignoreCase = false) {
  const string l = WithQuotes(left);
  const string r = WithQuotes(right);
  const int found = Find(text, l, start < 1 ? 1 : start, ignoreCase);
  if (found < 0) return string();
  const long long c = found + static_cast<long long>(l.size());
  const int d = Find(text, r, c, ignoreCase);
  if (d < c) return string();  // none, or an empty right marker (found at 1)
  return text.substr(static_cast<size_t>(c - 1), static_cast<size_t>(d - c));
}

inline string Before(const string& text, const string& marker, long long start = 0, bool ignoreCase = false) {
  const auto length = static_cast<long long>(text.size());
  int p = -1;
  if (start < 0) {
    const long long k = start == -1 ? 0 : -start;
    p = FindReverse(text, marker, length - k + 1, ignoreCase);
  } else {
    p = Find(text, marker, start == 0 ? 1 : start, ignoreCase);
  }
  if (p < 0) return string();
  return text.substr(0, static_cast<size_t>(p - 1));
}

inline string After(const string& text, const string& marker, long long start = 0, bool ignoreCase = false) {
  const auto length = static_cast<long long>(text.size());
  const int p = start < 0 ? Find(text, marker, -start, ignoreCase)
                          : FindReverse(text, marker, length - start + 1, ignoreCase);
  if (p < 0) return string();
  return text.substr(static_cast<size_t>(p - 1) + marker.size());
}

inline string PercentEncode(const string& bytes, bool keepSafe) {
  string out;
  for (char c : bytes) {
    const auto v = static_cast<unsigned char>(c);
    const bool safe = v == '-' || v == '.' || (v >= '0' && v <= '9') || IsLetter(c);
    if (keepSafe && safe) {
      out += c;
    } else {
      out += '%';
      out += kHexDigits[v >> 4];
      out += kHexDigits[v & 0xF];
    }
  }
  return out;
}

// The results page: converted answer bytes with every zero byte a space and
// every double quote removed, cut at each row marker; a row's title lies between the title
// markers of its piece.
struct Scrape {
  std::vector<string> pieces;
  std::vector<string> rows;
};

inline string Page(const string& converted) {
  return Replace(Replace(converted, string(1, '\0'), " ", 1, std::nullopt, true), "\"", "", 1,
                 std::nullopt, true);
}

inline Scrape ScrapePage(const string& page) {
  Scrape scrape;
  scrape.pieces = Split(page, kRowMarker);
  for (size_t j = 1; j < scrape.pieces.size(); ++j) {
    scrape.rows.push_back(Between(scrape.pieces[j], kTitleStart, kTitleEnd));
  }
  return scrape;
}

}  // namespace ktv::fuzz::ref
