// The Linux program's start: the shared start decides first, so --help,
// --version, a refusal and a command-line search need no display; then the
// window runs.
#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/qt/chinese_font.h"
#include "app/qt/qt_window.h"
#include "app/start/command_line.h"
#include "app/start/start_up.h"
#include "app/user_files/user_files.h"
#include "text/text_ops.h"
#include "web/curl/curl_loader.h"
#include "web/curl/environment_proxy.h"
#include "web/url.h"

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

// Writes `text` whole to `stream`; false when any of it could not be written.
bool WriteAll(std::FILE* stream, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
         std::fflush(stream) == 0;
}

int main(int argc, char** argv) {
  // Arguments and variables arrive as UTF-8, as the start takes them.
  ktv::StartInputs inputs;
  inputs.args.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
  for (auto [name, value] : {std::pair{ktv::kCatalogueVariable, &inputs.catalogueVariable},
                             std::pair{ktv::kProxyVariable, &inputs.proxyVariable}}) {
    if (const char* set = std::getenv(name)) *value = ktv::Text(set);
  }
  inputs.configFolder = ktv::UserConfigFolder();
  ktv::StartPlan plan = ktv::PlanStart(inputs);
  if (plan.then == ktv::StartThen::Exit) {
    return WriteAll(plan.messageIsError ? stderr : stdout, plan.message) ? plan.exitCode : 1;
  }
  for (const std::string& note : plan.notes) std::fprintf(stderr, "%s\n", note.c_str());
  // A proxy variable the transport passes over would otherwise go unseen.
  if (plan.catalogue.proxy.empty()) {
    const ktv::Text& search = plan.catalogue.searchUrl;
    const bool secure = ktv::ToLower(ktv::TextLeft(search, 8)) == ktv::Text("https://");
    const std::string unused =
        ktv::inet::curl::UnusedEnvironmentProxy(ktv::ParseUrl(search).host.view(), secure);
    if (!unused.empty()) std::fprintf(stderr, "ktvfinder: %s\n", unused.c_str());
  }
  if (plan.then == ktv::StartThen::Search) {
    // What goes to standard error is said as it happens (a wait as it begins).
    const ktv::CommandLineOutput output = ktv::RunPlannedSearch(plan, [](const std::string& line) {
      std::fwrite(line.data(), 1, line.size(), stderr);
      std::fflush(stderr);
    });
    if (!WriteAll(stdout, output.out)) {
      // Rows lost to a full disk or a closed pipe must not pass for a success.
      const int error = errno;
      std::fprintf(stderr, "ktvfinder: cannot write the output: %s\n", std::strerror(error));
      return ktv::kSearchFailedExitCode;
    }
    std::fwrite(output.err.data(), 1, output.err.size(), stderr);
    return output.exitCode;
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
  // Everything draws in the one Chinese face; with the toolkit's default
  // left as it is, a second face (DejaVu Sans) would be loaded for nothing.
  QApplication::setFont(ktv::qt::ChineseFont(ktv::layout::kLabelFontPx));
  // An empty display name keeps Qt from putting the program's name in the
  // window's (empty) title.
  QGuiApplication::setApplicationDisplayName(QStringLiteral(""));

  ktv::qt::QtMainWindow window(plan.catalogue, std::move(plan.recent));
  window.commands().KeepOpened(std::move(plan.opened));
  window.commands().SetListFirst(plan.listFirst, plan.settingsPath);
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
