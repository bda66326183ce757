// The start-up timing's baseline: a bare Qt window of the program's outer
// size holding one Chinese label in the program's font, so it pays for Qt,
// the display connection and the Chinese face, and for nothing else.
#include <QApplication>
#include <QLabel>

#include "app/qt/chinese_font.h"
#include "app/window/window_layout.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel label(QStringLiteral("卡拉OK 曲库搜索"));
  label.setFont(ktv::qt::ChineseFont(ktv::layout::kListFontPx));
  label.setAlignment(Qt::AlignCenter);
  label.setFixedSize(ktv::layout::kWindow.w, ktv::layout::kWindow.h);
  label.show();
  return QApplication::exec();
}
