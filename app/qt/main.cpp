// The Linux program's start: the command line and the catalogue variable are
// read first, so --help, --version and a refusal need no display; then the
// window runs.
#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/launch_options.h"
#include "app/qt/qt_window.h"
#include "app/start_settings.h"
#include "app/user_files.h"

int main(int argc, char** argv) {
  // Arguments and the variable arrive as UTF-8; a usable URL is ASCII, and a
  // refused one is echoed back byte for byte.
  const std::vector<ktv::Text> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const char* variable = std::getenv(ktv::kCatalogueVariable);
  const ktv::LaunchOptions launch = ktv::ReadLaunchOptions(
      args, variable ? std::optional<ktv::Text>(variable) : std::nullopt);
  if (launch.action != ktv::LaunchAction::Run) {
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
  if (start.insecure) {
    // TO ENABLE once web/web_request.h declares it:
    // ktv::TrustAnyCertificate(true);
  }
  ktv::ApplyStartSettings(start);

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
