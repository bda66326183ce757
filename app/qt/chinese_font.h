// The window's font: normal weight at a given character height, in the first
// installed face that has Chinese glyphs. Header-only so a bare Qt program
// can use it without the rest of the front-end.
#pragma once

#include <QFont>
#include <QString>

namespace ktv::qt {

inline QFont ChineseFont(int pixelHeight) {
  QFont font;
  font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                    QStringLiteral("Noto Sans SC"), QStringLiteral("Droid Sans Fallback"),
                    QStringLiteral("sans-serif")});
  font.setPixelSize(pixelHeight);
  font.setWeight(QFont::Normal);
  return font;
}

}  // namespace ktv::qt
