// The Windows start-up timing's baseline: a bare Win32 window of the
// program's outer size and style holding one Chinese label in the program's
// face and size, so it pays for Wine, the window and the Chinese font only.
#include <windows.h>

#include "app/window/window_layout.h"

static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(hwnd, msg, wp, lp);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"bare_window";
  RegisterClassExW(&wc);
  const auto& size = ktv::layout::kWindow;
  HWND window = CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                                CW_USEDEFAULT, 0, size.w, size.h, nullptr, nullptr, instance, nullptr);
  HWND label = CreateWindowExW(0, L"STATIC", L"\u5361\u62c9OK \u66f2\u5e93\u641c\u7d22",  // 卡拉OK 曲库搜索
                               WS_CHILD | WS_VISIBLE | SS_CENTER, 0, 0, size.w, 64, window, nullptr,
                               instance, nullptr);
  HFONT font = CreateFontW(-ktv::layout::kListFontPx, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET,
                           0, 0, 0, 0, L"Microsoft YaHei");
  SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  ShowWindow(window, SW_SHOWNORMAL);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  DeleteObject(font);
  return 0;
}
