// Entry point of the Linux program: the application, the window, the event loop.
#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdlib>

#include "app/commands.h"
#include "app/qt/qt_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Qt's own texts (the edit box's context menu) in Chinese, like the rest.
  QTranslator qtTexts;
  if (qtTexts.load(QStringLiteral("qtbase_zh_CN"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&qtTexts);
  }
  // An empty display name keeps Qt from putting the program's name in the
  // window's (empty) title.
  QGuiApplication::setApplicationDisplayName(QStringLiteral(""));
  ktv::InitResultPieces();

  ktv::qt::QtMainWindow window;
  window.Centre();
  window.show();
  ktv::OnMainWindowCreated(window);
  const int code = QApplication::exec();
  // A request abandoned by closing may still be blocked in the transport;
  // exit handlers must not run under it.
  if (ktv::RequestsStillRunning()) std::_Exit(code);
  return code;
}
