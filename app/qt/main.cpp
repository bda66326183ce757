// The Linux window program, ktvfinder-window, which the ktvfinder launcher
// (app/launch) starts for a window: the shared start decides first, so
// --help, --version, a refusal and a command-line search need no display
// here either; then the window runs.
#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

#include "app/launch/console_start.h"
#include "app/qt/chinese_font.h"
#include "app/qt/qt_window.h"
#include "app/start/start_up.h"
#include "web/curl/curl_loader.h"

namespace {

// Runs `then` once on the event loop, right after the widget's first paint
// (or after a second at the latest, should no paint come).
class AfterFirstPaint final : public QObject {
 public:
  AfterFirstPaint(QWidget& widget, std::function<void()> then)
      : widget_(widget), then_(std::move(then)) {
    widget_.installEventFilter(this);
    QTimer::singleShot(1000, this, [this] { Run(); });
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) QTimer::singleShot(0, this, [this] { Run(); });
    return false;
  }

 private:
  void Run() {
    widget_.removeEventFilter(this);
    if (then_) std::exchange(then_, {})();
  }

  QWidget& widget_;
  std::function<void()> then_;
};

// Qt's messages while the application object is made, held back: when no
// display can be used Qt says so in lines of its own and aborts (a core
// dump, status 134); the tool says it in one line and ends with a status of
// its own instead. Anything else Qt said is passed on once it has started.
std::string* heldQtMessages = nullptr;

void WhileStarting(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg) std::_Exit(ktv::launch::SayNoDisplay());
  if (heldQtMessages) *heldQtMessages += message.toLocal8Bit().toStdString() + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  // Started by the launcher or directly, the start is planned here again, so
  // a command-line mode given to this program still does what it says.
  ktv::StartPlan plan = ktv::PlanStart(ktv::launch::GatherStartInputs(argc, argv));
  if (plan.then != ktv::StartThen::Window) return ktv::launch::FinishWithoutWindow(plan);
  ktv::launch::SayStartNotes(plan);

  // Every argument has been read above; Qt is given none to reinterpret. Its
  // name is the command's, whichever program name started it: the window's
  // class (which the menu entry and the desktop match on) comes from it.
  static char programName[] = "ktvfinder";
  char* qtArgv[] = {programName, nullptr};
  int qtArgc = 1;
  std::string held;
  heldQtMessages = &held;
  const QtMessageHandler qtHandler = qInstallMessageHandler(WhileStarting);
  QApplication app(qtArgc, qtArgv);
  qInstallMessageHandler(qtHandler);
  heldQtMessages = nullptr;
  std::fputs(held.c_str(), stderr);
  // Qt's own texts (the edit box's context menu) in Chinese, like the rest.
  QTranslator qtTexts;
  if (qtTexts.load(QStringLiteral("qtbase_zh_CN"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&qtTexts);
  }
  // Everything draws in the one Chinese face; with the toolkit's default
  // left as it is, a second face (DejaVu Sans) would be loaded for nothing.
  QApplication::setFont(ktv::qt::ChineseFont(ktv::layout::kLabelFontPx));
  // An empty display name keeps Qt from putting the program's name in the
  // window's (empty) title.
  QGuiApplication::setApplicationDisplayName(QStringLiteral(""));

  ktv::qt::QtMainWindow window(plan.catalogue, std::move(plan.recent));
  window.commands().KeepOpened(std::move(plan.opened));
  window.commands().SetListFirst(plan.listFirst, plan.settingsPath);
  window.commands().SetForgiving(plan.forgiving, plan.settingsPath);
  window.Centre();
  window.show();
  // Starting the promotional site's opener forks this process, and opening
  // libcurl maps two dozen libraries: done before the window is first
  // painted, either holds that paint back. libcurl is opened ahead of the
  // first search, while the user types.
  const AfterFirstPaint promo(window, [&window] {
    window.commands().OnMainWindowCreated(window);
    ktv::PreloadCurl();
  });
  const int code = QApplication::exec();
  // A request abandoned by closing may still be blocked in the transport;
  // exit handlers must not run under it.
  if (window.commands().RequestsStillRunning()) std::_Exit(code);
  return code;
}
