// GBK <-> QString conversion at the toolkit boundary, with an ASCII fast path.
#include "app/qt/qt_text.h"

#include <cstring>

#include "text/charset.h"

namespace ktv::qt {
namespace {

bool IsAscii(std::string_view s) {
  for (unsigned char c : s) {
    if (c >= 0x80) return false;
  }
  return true;
}

}  // namespace

QString ToQString(std::string_view gbk) {
  // Most titles and every URL are plain ASCII: skip the converter for them.
  if (IsAscii(gbk)) return QString::fromLatin1(gbk.data(), static_cast<qsizetype>(gbk.size()));
  const Bytes wide = TextToWide(Text(gbk), kCodePageGbk);
  qsizetype units = static_cast<qsizetype>(wide.size() / 2);
  if (units > 0) --units;  // the closing zero unit
  QString out(units, Qt::Uninitialized);
  std::memcpy(out.data(), wide.data(), static_cast<std::size_t>(units) * 2);
  return out;
}

QString ToQString(const Text& text) { return ToQString(text.view()); }

Text FromQString(const QString& s) {
  bool ascii = true;
  for (QChar c : s) {
    if (c.unicode() >= 0x80 || c.unicode() == 0) {
      ascii = false;
      break;
    }
  }
  if (ascii) return Text(s.toLatin1().toStdString());
  const Bytes wide(s.utf16(), static_cast<std::size_t>(s.size()) * 2);
  return WideToText(wide, kCodePageGbk);
}

}  // namespace ktv::qt
