// The Linux program's start: the command line and the catalogue variable are
// read first, so --help, --version, a refusal and a command-line search need
// no display; then the window runs.
#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/start/command_line.h"
#include "app/window/commands.h"
#include "app/start/launch_options.h"
#include "app/qt/qt_window.h"
#include "app/start/start_settings.h"
#include "app/user_files/user_files.h"
#include "text/charset.h"
#include "text/text_ops.h"
#include "web/curl/curl_loader.h"
#include "web/web_request.h"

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

}  // namespace

int main(int argc, char** argv) {
  // Arguments and the variable arrive as UTF-8; a usable URL is ASCII, and a
  // refused one is echoed back byte for byte.
  const std::vector<ktv::Text> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const char* variable = std::getenv(ktv::kCatalogueVariable);
  const ktv::LaunchOptions launch = ktv::ReadLaunchOptions(
      args, variable ? std::optional<ktv::Text>(variable) : std::nullopt);
  if (launch.action != ktv::LaunchAction::Run && launch.action != ktv::LaunchAction::Search) {
    std::FILE* out = launch.action == ktv::LaunchAction::Refuse ? stderr : stdout;
    std::fputs(launch.message.c_str(), out);
    return std::fflush(out) == 0 ? launch.exitCode : 1;
  }
  const char* proxyVariable = std::getenv(ktv::kProxyVariable);
  const ktv::StartSettings start = ktv::ChooseStartSettings(
      launch, proxyVariable ? std::optional<ktv::Text>(proxyVariable) : std::nullopt,
      ktv::UserConfigFolder());
  if (start.exitNow) {
    std::FILE* out = start.exitCode == 0 ? stdout : stderr;
    std::fputs(start.message.c_str(), out);
    return std::fflush(out) == 0 ? start.exitCode : 1;
  }
  for (const std::string& note : start.notes) std::fprintf(stderr, "ktvfinder: %s\n", note.c_str());
  if (start.insecure) ktv::TrustAnyCertificate(true);
  const ktv::Catalogue catalogue = ktv::ApplyStartSettings(start);
  if (launch.action == ktv::LaunchAction::Search) {
    // The title arrives as UTF-8; the commands search with GBK text.
    const ktv::Text title =
        ktv::BytesToText(ktv::ConvertCharset(ktv::Bytes(launch.searchTitle.view())));
    const ktv::CommandLineOutput output =
        ktv::RunCommandLineSearch(catalogue, title, launch.links, launch.json);
    std::fwrite(output.out.data(), 1, output.out.size(), stdout);
    std::fwrite(output.err.data(), 1, output.err.size(), stderr);
    return std::fflush(stdout) == 0 ? output.exitCode : ktv::kSearchFailedExitCode;
  }

  // Every argument has been read above; Qt is given none to reinterpret.
  static char programName[] = "ktvfinder";
  char* qtArgv[] = {argc > 0 ? argv[0] : programName, nullptr};
  int qtArgc = 1;
  QApplication app(qtArgc, qtArgv);
  // Qt's own texts (the edit box's context menu) in Chinese, like the rest.
  QTranslator qtTexts;
  if (qtTexts.load(QStringLiteral("qtbase_zh_CN"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&qtTexts);
  }
  // An empty display name keeps Qt from putting the program's name in the
  // window's (empty) title.
  QGuiApplication::setApplicationDisplayName(QStringLiteral(""));

  ktv::qt::QtMainWindow window(catalogue);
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
