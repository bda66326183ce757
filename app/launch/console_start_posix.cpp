// The start without a window, shared by the launcher and the window program.
#include "app/launch/console_start.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "app/start/command_line.h"
#include "app/user_files/user_files.h"
#include "app/words/ui_texts.h"
#include "text/ascii.h"
#include "text/text_ops.h"
#include "web/curl/environment_proxy.h"
#include "web/url.h"

namespace ktv::launch {
namespace {

// False when any of `text` could not be written.
bool WriteAll(std::FILE* stream, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
         std::fflush(stream) == 0;
}

}  // namespace

StartInputs GatherStartInputs(int argc, char** argv) {
  // Arguments and variables arrive as UTF-8, as the start takes them.
  StartInputs inputs;
  for (int i = 1; i < argc; ++i) inputs.args.emplace_back(argv[i]);
  for (auto [name, value] : {std::pair{kCatalogueVariable, &inputs.catalogueVariable},
                             std::pair{kProxyVariable, &inputs.proxyVariable}}) {
    if (const char* set = std::getenv(name)) *value = Utf8(set);
  }
  inputs.configFolder = UserConfigFolder();
  return inputs;
}

void SayStartNotes(const StartPlan& plan) {
  for (const std::string& note : plan.notes) std::fprintf(stderr, "%s\n", note.c_str());
  // A proxy variable the transport passes over would otherwise go unseen.
  if (plan.catalogue.proxy.empty()) {
    const Text& search = plan.catalogue.searchUrl;
    const bool secure = ToLower(TextLeft(search, 8)) == Text("https://");
    if (const auto unused =
            inet::curl::UnusedEnvironmentProxy(ParseUrl(search).host.view(), secure)) {
      using Why = inet::curl::UnusedProxyWhy;
      const ui::UiText why = unused->why == Why::NotHttp ? ui::kProxyHttpOnly
                             : unused->why == Why::Login ? ui::kProxyLoginUnsupported
                                                         : ui::kProxyNotHostPort;
      const std::string line = ui::FillUtf8(
          ui::kUnusedProxy, ui::FillUtf8(ui::kValueGivenBy, unused->variable, unused->shown),
          why.Utf8());
      std::fprintf(stderr, "ktvfinder: %s\n", line.c_str());
    }
  }
}

int FinishWithoutWindow(const StartPlan& plan) {
  if (plan.then == StartThen::Exit) {
    return WriteAll(plan.messageIsError ? stderr : stdout, plan.message) ? plan.exitCode : 1;
  }
  SayStartNotes(plan);
  // What goes to standard error is said as it happens (a wait as it begins).
  const CommandLineOutput output = RunPlannedSearch(plan, [](const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  });
  if (!WriteAll(stdout, output.out)) {
    // Rows lost to a full disk or a closed pipe must not pass for a success.
    const int error = errno;
    std::fprintf(stderr, "ktvfinder: %s\n",
                 ui::FillUtf8(ui::kCannotWriteOutput, std::strerror(error)).c_str());
    return kSearchFailedExitCode;
  }
  std::fwrite(output.err.data(), 1, output.err.size(), stderr);
  return output.exitCode;
}

int SayNoDisplay() {
  // The variable is the user's; shown made safe for the terminal.
  const char* display = std::getenv("DISPLAY");
  const std::string where = display && *display
                                ? ui::FillUtf8(ui::kDisplayUnusable, TerminalSafe(display))
                                : std::string(ui::kDisplayNotSet.Utf8());
  std::fprintf(stderr, "ktvfinder: %s\n", ui::FillUtf8(ui::kNoDisplay, where).c_str());
  return kNoDisplayExitCode;
}

}  // namespace ktv::launch
