// LaunchOpener: hands a URL to xdg-open without a shell.
#include <QProcess>
#include <QStringList>

#include "app/qt/qt_window.h"

namespace ktv::qt {

// startDetached runs the program directly (no shell) with the URL as one
// argv entry, and detaches it through an intermediate child that Qt reaps,
// so neither the browser nor a zombie is left waiting on us.
bool LaunchOpener(const QString& url) {
  return QProcess::startDetached(QStringLiteral("xdg-open"), QStringList{url});
}

}  // namespace ktv::qt
