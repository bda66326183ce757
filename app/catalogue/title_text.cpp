// Decoding a title for display. '<', '>', '&', '#' and ';' are below 0x40,
// so none of them can be the second byte of a two-byte GBK character: a
// plain byte scan finds them.
#include "app/catalogue/title_text.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "app/words/ui_texts.h"
#include "text/charset.h"
#include "text/gbk_bytes.h"
#include "text/text_ops.h"
#include "text/ascii.h"

namespace ktv {
namespace {

constexpr std::size_t kLongestReference = 10;  // "&#x10FFFF;"

// Marks, embeddings, overrides and isolates: each reorders the text around
// it, so a title could show other words than it holds.
bool IsBidiControl(std::uint32_t code) {
  return code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
         (code >= 0x2066 && code <= 0x2069);
}

// The GBK text of one Unicode character; "?" where GBK has none, a space
// for control characters, nothing for a bidirectional control.
Text CharacterText(std::uint32_t code) {
  if (IsBidiControl(code)) return "";
  if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0)) return " ";
  if (code == 0xA0) return " ";
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return "?";
  std::string utf8;
  AppendUtf8(static_cast<char32_t>(code), utf8);
  return Utf8ToAnsi(Utf8(std::move(utf8)));
}

// Decodes the reference at the start of `v` ("&...;"), setting `used` to its
// length; false when it is not one we know, and then it stays as it is.
bool DecodeReference(std::string_view v, Text& out, std::size_t& used) {
  const std::size_t end = v.substr(0, kLongestReference + 1).find(';');
  if (end == std::string_view::npos) return false;
  const std::string_view name = v.substr(1, end - 1);
  used = end + 1;
  static constexpr struct {
    std::string_view name;
    const char* text;
  } kNamed[] = {{"amp", "&"}, {"lt", "<"},    {"gt", ">"},
                {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
  for (const auto& named : kNamed) {
    if (name == named.name) {
      out += named.text;
      return true;
    }
  }
  if (name.size() < 2 || name[0] != '#') return false;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  const std::string_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty()) return false;
  std::uint32_t code = 0;
  for (char c : digits) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return false;
    code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
    if (code > 0x10FFFF) code = 0x110000;  // stays out of range, no overflow
  }
  out += CharacterText(code);
  return true;
}

// Keeps the first kMostTitleCharacters characters and ends the text with
// "…" when there were more. Steps over characters as the converter reads
// them: a lead byte with a trail byte after it is one character, any other
// byte one of its own.
Text CutLongTitle(Text shown) {
  const std::string_view v = shown.view();
  if (v.size() <= kMostTitleCharacters) return shown;  // a character is at least a byte
  std::size_t at = 0;
  for (std::size_t characters = 0; at < v.size() && characters < kMostTitleCharacters; ++characters) {
    const bool pair = IsGbkLead(static_cast<unsigned char>(v[at])) && at + 1 < v.size() &&
                      IsGbkTrail(static_cast<unsigned char>(v[at + 1]));
    at += pair ? 2 : 1;
  }
  if (at == v.size()) return shown;
  return Text(shown, 0, at) + ui::kCutTitleEnd;
}

Text DecodeTitle(Text raw) {
  const std::string_view v = raw.view();
  const auto plain = [](char c) {
    return c != '<' && c != '&' && !IsControlByte(c);
  };
  if (std::all_of(v.begin(), v.end(), plain)) return raw;
  Text out;
  out.reserve(v.size());
  std::size_t plainFrom = 0;
  const auto flush = [&](std::size_t to) {
    out.append(v.substr(plainFrom, to - plainFrom));
  };
  // Once no ">" follows a "<", none follows a later one either: remembered,
  // so a title of many unclosed "<" is read once, not once per "<".
  bool closeAhead = true;
  for (std::size_t i = 0; i < v.size();) {
    const char c = v[i];
    if (c == '<') {
      const std::size_t close = closeAhead ? v.find('>', i + 1) : std::string_view::npos;
      if (close == std::string_view::npos) {  // not a tag: shown as it is
        closeAhead = false;
        ++i;
        continue;
      }
      flush(i);
      i = plainFrom = close + 1;
    } else if (c == '&') {
      Text decoded;
      std::size_t used = 0;
      if (DecodeReference(v.substr(i), decoded, used)) {
        flush(i);
        out += decoded;
        i = plainFrom = i + used;
      } else {
        ++i;
      }
    } else if (IsControlByte(c)) {
      flush(i);
      out += " ";
      i = plainFrom = i + 1;
    } else {
      ++i;
    }
  }
  flush(v.size());
  return out;
}

}  // namespace

Text TitleForDisplay(Text raw) { return CutLongTitle(DecodeTitle(std::move(raw))); }

}  // namespace ktv
