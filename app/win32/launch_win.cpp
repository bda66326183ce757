// The Windows program's start: the wide command line and variables go to the
// shared start as UTF-8; what it answers goes to a console or a stream when
// there is one, so a script can read it, and to a message box otherwise. A
// command-line search runs here too, before any window exists.
#include "app/win32/launch_win.h"

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "app/start/command_line.h"
#include "app/user_files/user_files.h"
#include "app/user_files/utf8_wide_win.h"
#include "app/win32/wide_text.h"
#include "app/words/ui_texts.h"

namespace ktv::win32 {
namespace {

constexpr UINT kInterruptedExitCode = 130;  // 128 + SIGINT, as a shell reports it

struct LocalDeleter {
  void operator()(void* p) const { LocalFree(p); }
};

std::vector<Utf8> CommandLineArguments() {
  int count = 0;
  const std::unique_ptr<LPWSTR, LocalDeleter> argv(CommandLineToArgvW(GetCommandLineW(), &count));
  std::vector<Utf8> args;
  for (int i = 1; argv && i < count; ++i) args.emplace_back(WideToUtf8(argv.get()[i]));
  return args;
}

std::optional<Utf8> Variable(const char* variable) {
  const std::wstring name = Utf8ToWide(variable);
  const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;  // not set, or empty
  std::wstring value(size, L'\0');
  const DWORD got = GetEnvironmentVariableW(name.c_str(), value.data(), size);
  if (got == 0 || got >= size) return std::nullopt;
  value.resize(got);
  return Utf8(WideToUtf8(value));
}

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
  const std::string bytes = WideToUtf8(text);
  DWORD written = 0;
  return WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0 &&
         written == bytes.size();
}

// The console of the process that started this one, for as long as the
// object lives; one attached already (by an outer scope) stays attached.
class ParentConsole {
 public:
  ParentConsole() : attachedHere_(AttachConsole(ATTACH_PARENT_PROCESS) != 0) {
    attached_ = attachedHere_ || GetLastError() == ERROR_ACCESS_DENIED;
  }
  ~ParentConsole() {
    if (attachedHere_) FreeConsole();
  }
  ParentConsole(const ParentConsole&) = delete;
  ParentConsole& operator=(const ParentConsole&) = delete;
  bool attached() const { return attached_; }

 private:
  bool attachedHere_;
  bool attached_ = false;
};

// The program's own standard stream when it was started with one (redirected,
// or a console program's), else the console of the process that started it.
bool WriteToStream(DWORD which, const std::wstring& text) {
  const HANDLE own = GetStdHandle(which);
  if (IsStream(own)) return WriteText(own, text);
  const ParentConsole console;
  if (!console.attached()) return false;
  const OwnedHandle output(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       0, nullptr));
  return output.get() != INVALID_HANDLE_VALUE && WriteText(output.get(), text);
}

// Ctrl+C or Ctrl+Break in the console ends a command-line search at once,
// with the status a shell gives a program its interrupt ended (as on Linux).
// Nothing is written yet while the search runs, so nothing is left half done.
BOOL WINAPI StopOnInterrupt(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  TerminateProcess(GetCurrentProcess(), kInterruptedExitCode);
  return TRUE;
}

// The system's words for a Win32 error, without the line break it ends with.
std::wstring SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  const std::unique_ptr<wchar_t, LocalDeleter> owned(text);
  std::wstring message = length > 0 ? std::wstring(text, length) : std::wstring();
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L' ' || message.back() == L'.')) {
    message.pop_back();
  }
  return message.empty() ? Utf8ToWide("error " + std::to_string(error)) : message;
}

// A message for a person: on a stream when there is one, else in a box.
void ShowMessage(const std::string& utf8, bool error) {
  const std::wstring message = Utf8ToWide(utf8);
  if (!WriteToStream(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE, WithCrLf(message))) {
    MessageBoxW(nullptr, message.c_str(), ToWide(ui::kWindowName).c_str(),
                MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION));
  }
}

// A search from the command line: no window; the rows go to the output the
// program was started with (LF line ends, as on Linux), the reason for a
// failure to its error output.
int RunSearch(const StartPlan& plan) {
  // A window program hears the console's Ctrl+C only while attached to it.
  const ParentConsole console;
  SetConsoleCtrlHandler(nullptr, FALSE);  // an inherited "ignore Ctrl+C" does not hold here
  SetConsoleCtrlHandler(StopOnInterrupt, TRUE);
  // What goes to standard error is said as it happens (a wait as it begins).
  const CommandLineOutput output = RunPlannedSearch(plan, [](const std::string& line) {
    WriteToStream(STD_ERROR_HANDLE, Utf8ToWide(line));
  });
  if (!output.out.empty() && !WriteToStream(STD_OUTPUT_HANDLE, Utf8ToWide(output.out))) {
    // Rows lost to a full disk or a closed pipe must not pass for a success.
    const std::wstring reason = SystemMessage(GetLastError());
    WriteToStream(STD_ERROR_HANDLE,
                  WithCrLf(Utf8ToWide("ktvfinder: " + ui::FillUtf8(ui::kCannotWriteOutput,
                                                                    WideToUtf8(reason)) +
                                      "\n")));
    return kSearchFailedExitCode;
  }
  if (!output.err.empty()) WriteToStream(STD_ERROR_HANDLE, Utf8ToWide(output.err));
  return output.exitCode;
}

}  // namespace

std::optional<int> Start(StartPlan* plan, Text* statusNote) {
  StartInputs inputs;
  inputs.args = CommandLineArguments();
  inputs.catalogueVariable = Variable(kCatalogueVariable);
  inputs.proxyVariable = Variable(kProxyVariable);
  inputs.configFolder = UserConfigFolder();
  *plan = PlanStart(inputs);
  if (plan->then == StartThen::Exit) {
    ShowMessage(plan->message, plan->messageIsError);
    return plan->exitCode;
  }
  if (!plan->notes.empty()) {
    std::string notes;
    for (const std::string& note : plan->notes) notes += note + "\n";
    // Without a console the first skipped line shows in the status line.
    if (!WriteToStream(STD_ERROR_HANDLE, WithCrLf(Utf8ToWide(notes)))) {
      *statusNote = FromWide(Utf8ToWide(plan->notes.front()));
    }
  }
  if (plan->then == StartThen::Search) return RunSearch(*plan);
  return std::nullopt;
}

}  // namespace ktv::win32
