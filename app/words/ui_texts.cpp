// The table of user-visible texts in GBK, converted from its UTF-8 source
// once, on first use: the kernel's or iconv's converter is the one the rest
// of the tool trusts, and a few dozen short texts cost microseconds at start.
#include "app/words/ui_texts.h"

#include <array>
#include <string>

#include "text/charset.h"

namespace ktv::ui {
namespace {

constexpr std::string_view kUtf8[] = {
#define KTV_UI_TEXT_UTF8(name, utf8) utf8,
    KTV_UI_TEXTS(KTV_UI_TEXT_UTF8)
#undef KTV_UI_TEXT_UTF8
};
constexpr std::size_t kCount = std::size(kUtf8);

const std::array<Text, kCount>& GbkTable() {
  static const std::array<Text, kCount> table = [] {
    std::array<Text, kCount> gbk;
    for (std::size_t i = 0; i < kCount; ++i) {
      gbk[i] = Utf8ToAnsi(Utf8(kUtf8[i]));
    }
    return gbk;
  }();
  return table;
}

}  // namespace

const Text& UiText::Gbk() const { return GbkTable()[static_cast<std::size_t>(id)]; }

std::string_view UiText::Utf8() const { return kUtf8[static_cast<std::size_t>(id)]; }

std::size_t TextCount() { return kCount; }

UiText TextAt(std::size_t index) { return UiText{static_cast<TextId>(index)}; }

namespace {

// "%" and digits are below every GBK trail byte and never inside a UTF-8
// sequence, so "%1" never sits inside a character of either.
std::string FillPattern(std::string_view pattern, std::string_view first,
                        std::string_view second) {
  std::string out;
  out.reserve(pattern.size() + first.size() + second.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() &&
        (pattern[i + 1] == '1' || pattern[i + 1] == '2')) {
      out += pattern[i + 1] == '1' ? first : second;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

}  // namespace

Text Fill(UiText entry, const Text& first, const Text& second) {
  return Text(FillPattern(entry.Gbk().view(), first.view(), second.view()));
}

std::string FillUtf8(UiText entry, std::string_view first, std::string_view second) {
  return FillPattern(entry.Utf8(), first, second);
}

}  // namespace ktv::ui
