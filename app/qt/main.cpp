#include <QApplication>

#include "app/commands.h"
#include "app/qt/qt_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ktv::InitResultPieces();

  ktv::qt::QtMainWindow window;
  window.Centre();
  window.show();
  ktv::OnMainWindowCreated(window);
  return QApplication::exec();
}
