// The Linux program's start: the command line and the catalogue variable are
// read first, so --help, --version, a refusal and a command-line search need
// no display; then the window runs.
#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/launch_options.h"
#include "app/qt/qt_window.h"
#include "text/charset.h"
#include "text/text_ops.h"

int main(int argc, char** argv) {
  // Arguments and the variable arrive as UTF-8; a usable URL is ASCII, and a
  // refused one is echoed back byte for byte.
  const std::vector<ktv::Text> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const char* variable = std::getenv(ktv::kCatalogueVariable);
  const ktv::LaunchOptions launch = ktv::ReadLaunchOptions(
      args, variable ? std::optional<ktv::Text>(variable) : std::nullopt);
  const ktv::Catalogue catalogue = ktv::CatalogueAt(
      launch.catalogueBase.empty() ? ktv::BuiltInCatalogueBase() : launch.catalogueBase);
  if (launch.action == ktv::LaunchAction::Search) {
    // The title arrives as UTF-8; the commands search with GBK text.
    const ktv::Text title = ktv::BytesToText(ktv::ConvertCharset(ktv::Bytes(launch.searchTitle.view())));
    const ktv::CommandLineOutput output =
        ktv::RunCommandLineSearch(catalogue, title, launch.links, launch.json);
    std::fwrite(output.out.data(), 1, output.out.size(), stdout);
    std::fwrite(output.err.data(), 1, output.err.size(), stderr);
    return std::fflush(stdout) == 0 ? output.exitCode : ktv::kSearchFailedExitCode;
  }
  if (launch.action != ktv::LaunchAction::Run) {
    std::FILE* out = launch.action == ktv::LaunchAction::Refuse ? stderr : stdout;
    std::fputs(launch.message.c_str(), out);
    return std::fflush(out) == 0 ? launch.exitCode : 1;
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
  window.commands().OnMainWindowCreated(window);
  const int code = QApplication::exec();
  // A request abandoned by closing may still be blocked in the transport;
  // exit handlers must not run under it.
  if (window.commands().RequestsStillRunning()) std::_Exit(code);
  return code;
}
