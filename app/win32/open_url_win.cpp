// OpenWebAddress: the shell's open action on Windows, winebrowser.exe under
// Wine.
#include "app/win32/open_url_win.h"

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string>

#include "app/catalogue/web_address.h"
#include "app/win32/wide_text.h"

namespace ktv::win32 {
namespace {

struct HandleCloser {
  void operator()(HANDLE h) const { CloseHandle(h); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

// One argument to the shell's open action; no command line is ever built.
bool OpenWithShell(const std::wstring& url) {
  const auto result =
      reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;  // 32 and below are the shell's error codes
}

// Wine's launcher from the system folder (never one found on a search path);
// it hands the address on to the desktop's opener and ends.
bool OpenWithWineBrowser(const std::wstring& url) {
  wchar_t system[MAX_PATH];
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  const std::wstring program = std::wstring(system, length) + L"\\winebrowser.exe";
  std::wstring commandLine = L"\"" + program + L"\" \"" + url + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                      nullptr, nullptr, &startup, &started)) {
    return false;
  }
  const OwnedHandle process(started.hProcess), thread(started.hThread);
  return true;
}

}  // namespace

bool RunningUnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

bool OpenWebAddress(const Text& url) {
  // The shell runs programs and opens paths as readily as web addresses; only
  // an http(s) address with a plain host is ever handed on.
  if (!IsOpenableWebAddress(url)) return false;
  const std::wstring wide = ToWide(url);
  if (!RunningUnderWine()) return OpenWithShell(wide);
  if (OpenWithWineBrowser(wide)) return true;
  return wide.size() <= kMostWineShellAddressChars && OpenWithShell(wide);
}

}  // namespace ktv::win32
