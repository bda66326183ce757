// The Windows program's entry: the command line, then the main window and its
// message loop.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include "app/win32/launch_win.h"
#include "app/win32/main_window_win.h"

namespace {

class ComScope {
 public:
  ComScope() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComScope() {
    if (ok_) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool ok_;
};

// DLLs loaded from now on (WinINet on the first request, the shell's on the
// first page opened) come from System32 only, never from the exe's folder or
// the current one, where a planted copy would run as this program. Looked up
// at run time: Windows 7 has it only with KB2533623.
void LoadSystemDllsFromSystem32Only() {
  using Fn = BOOL(WINAPI*)(DWORD);
  const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  const FARPROC proc = kernel32 ? GetProcAddress(kernel32, "SetDefaultDllDirectories") : nullptr;
  const auto set = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
  // Without it, the current folder at least goes out of the search.
  if (!set || !set(LOAD_LIBRARY_SEARCH_SYSTEM32)) SetDllDirectoryW(L"");
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  LoadSystemDllsFromSystem32Only();
  ktv::StartPlan plan;
  ktv::Text statusNote;
  if (const std::optional<int> exitCode = ktv::win32::Start(&plan, &statusNote)) return *exitCode;
  INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  ComScope com;  // the shell's open action may use COM

  const std::unique_ptr<ktv::win32::Win32Window> window =
      ktv::win32::MakeMainWindow(instance, plan.catalogue, std::move(plan.recent));
  window->commands().KeepOpened(std::move(plan.opened));
  window->commands().SetListFirst(plan.listFirst, plan.settingsPath);
  window->commands().SetForgiving(plan.forgiving, plan.settingsPath);
  if (!window->Create()) return 1;
  window->Show();
  window->RunCreatedEvent();
  if (!statusNote.empty()) window->SetStatusText(statusNote);
  const int code = window->RunMessageLoop();
  // A request abandoned by closing may still be blocked in the transport;
  // exit handlers must not run under it.
  if (window->commands().RequestsStillRunning()) std::_Exit(code);
  return code;
}
