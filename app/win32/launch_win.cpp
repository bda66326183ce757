// Start-up options on Windows: the wide command line and variable become GBK
// texts for the shared reader; its message goes to a console or a stream when
// there is one, so a script can read it, and to a message box otherwise. A
// command-line search runs here too, before any window exists.
#include "app/win32/launch_win.h"
#include "app/win32/wide_text.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/start/command_line.h"
#include "app/window/commands.h"
#include "app/start/launch_options.h"
#include "app/start/start_settings.h"
#include "app/user_files/user_files.h"
#include "app/user_files/utf8_wide_win.h"
#include "text/charset.h"
#include "text/text.h"
#include "web/web_request.h"

namespace ktv::win32 {
namespace {

struct LocalDeleter {
  void operator()(LPWSTR* p) const { LocalFree(p); }
};

std::vector<Text> CommandLineArguments() {
  int count = 0;
  const std::unique_ptr<LPWSTR, LocalDeleter> argv(CommandLineToArgvW(GetCommandLineW(), &count));
  std::vector<Text> args;
  for (int i = 1; argv && i < count; ++i) args.push_back(FromWide(argv.get()[i], wcslen(argv.get()[i])));
  return args;
}

std::optional<Text> Variable(const char* variable) {
  const std::wstring name(variable, variable + std::strlen(variable));
  const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;  // not set, or empty
  std::wstring value(size, L'\0');
  const DWORD got = GetEnvironmentVariableW(name.c_str(), value.data(), size);
  if (got == 0 || got >= size) return std::nullopt;
  return FromWide(value.data(), got);
}

std::optional<Text> CatalogueVariable() { return Variable(kCatalogueVariable); }

struct HandleCloser {
  void operator()(HANDLE h) const { CloseHandle(h); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

bool IsStream(HANDLE h) {
  return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

bool WriteText(HANDLE h, const std::wstring& text) {
  DWORD mode = 0;
  if (GetConsoleMode(h, &mode)) {
    DWORD written = 0;
    return WriteConsoleW(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
  }
  // A pipe or a file gets UTF-8, as a script on either system reads it.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
  }
  DWORD written = 0;
  return WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0 &&
         written == bytes.size();
}

// The program's own standard stream when it was started with one (redirected,
// or a console program's), else the console of the process that started it.
bool WriteToStream(DWORD which, const std::wstring& text) {
  const HANDLE own = GetStdHandle(which);
  if (IsStream(own)) return WriteText(own, text);
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
  const OwnedHandle console(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        0, nullptr));
  const bool ok = console.get() != INVALID_HANDLE_VALUE && WriteText(console.get(), text);
  FreeConsole();
  return ok;
}

Text& StartNote() {
  static Text note;
  return note;
}

// The settings file, the proxy and the recent searches of this run; an exit
// code when --save (or a refused proxy variable) ends the program here.
std::optional<int> HandleStartSettings(LaunchOptions launch, Catalogue* catalogue) {
  // The file name came from the wide command line as GBK; the files take UTF-8.
  if (launch.settings.configPath) {
    launch.settings.configPath = AnsiToUtf8(*launch.settings.configPath);
  }
  const StartSettings start =
      ChooseStartSettings(launch, Variable(kProxyVariable), UserConfigFolder());
  if (start.exitNow) {
    const std::wstring message = Utf8ToWide(start.message);
    const bool failed = start.exitCode != 0;
    if (!WriteToStream(failed ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE, WithCrLf(message))) {
      MessageBoxW(nullptr, message.c_str(), L"KTV Finder",
                  MB_OK | (failed ? MB_ICONERROR : MB_ICONINFORMATION));
    }
    return start.exitCode;
  }
  if (!start.notes.empty()) {
    std::string notes;
    for (const std::string& note : start.notes) notes += "ktvfinder: " + note + "\n";
    // Without a console the first skipped line shows in the status line.
    if (!WriteToStream(STD_ERROR_HANDLE, WithCrLf(Utf8ToWide(notes)))) {
      StartNote() = FromWide(Utf8ToWide("ktvfinder: " + start.notes.front()));
    }
  }
  if (start.insecure) TrustAnyCertificate(true);
  *catalogue = ApplyStartSettings(start);
  return std::nullopt;
}

// A search from the command line: no window; the rows go to the output the
// program was started with (LF line ends, as on Linux), the reason for a
// failure to its error output.
int RunSearch(const LaunchOptions& launch, const Catalogue& catalogue) {
  const CommandLineOutput output =
      RunCommandLineSearch(catalogue, launch.searchTitle, launch.links, launch.json);
  if (!output.out.empty() && !WriteToStream(STD_OUTPUT_HANDLE, Utf8ToWide(output.out))) {
    return kSearchFailedExitCode;
  }
  if (!output.err.empty()) WriteToStream(STD_ERROR_HANDLE, Utf8ToWide(output.err));
  return output.exitCode;
}

}  // namespace

Text StartStatusNote() { return StartNote(); }

std::optional<int> HandleLaunchOptions(Catalogue* catalogue) {
  const LaunchOptions launch = ReadLaunchOptions(CommandLineArguments(), CatalogueVariable());
  if (launch.action == LaunchAction::Run || launch.action == LaunchAction::Search) {
    if (const std::optional<int> exitCode = HandleStartSettings(launch, catalogue)) {
      return exitCode;
    }
    if (launch.action == LaunchAction::Search) return RunSearch(launch, *catalogue);
    return std::nullopt;
  }
  const bool refused = launch.action == LaunchAction::Refuse;
  const std::wstring message = ToWide(launch.message);
  if (!WriteToStream(refused ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE, WithCrLf(message))) {
    MessageBoxW(nullptr, message.c_str(), L"KTV Finder",
                MB_OK | (refused ? MB_ICONERROR : MB_ICONINFORMATION));
  }
  return launch.exitCode;
}

}  // namespace ktv::win32
