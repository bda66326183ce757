// The Windows front-end: the main window and its controls over Win32, its
// message loop, and OpenUrl through OpenWebAddress. Every text crossing into
// or out of Windows is converted with code page 936 explicitly, so the window
// reads right whatever the ANSI code page of the machine is.

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <oleacc.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "app/user_files/utf8_wide_win.h"
#include "app/window/commands.h"
#include "app/window/list_keys.h"
#include "app/window/busy_policy.h"
#include "app/window/main_window.h"
#include "app/win32/dropped_files_win.h"
#include "app/win32/file_dialogs_win.h"
#include "app/win32/menus_win.h"
#include "app/win32/recent_list_win.h"
#include "app/words/ui_texts.h"
#include "app/win32/main_window_win.h"
#include "app/win32/open_url_win.h"
#include "app/win32/resource.h"
#include "app/win32/wide_text.h"
#include "app/window/window_layout.h"
#include "text/charset.h"
#include "text/text.h"

namespace ktv {
using win32::FromWide;
using win32::MenuHandle;
using win32::ToWide;

namespace {

constexpr wchar_t kWindowClass[] = KTV_MAIN_WINDOW_CLASS;

constexpr COLORREF ColourRef(layout::Colour c) {
  return RGB(static_cast<BYTE>(c.r), static_cast<BYTE>(c.g), static_cast<BYTE>(c.b));
}
constexpr int kBaseDpi = 96;
// The window's timer that shows the busy state of a request still running.
constexpr UINT_PTR kBusyShownTimer = 1;

// DPI functions that older Windows lacks are looked up at run time.
template <typename Fn>
Fn User32Function(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (!user32) return nullptr;
  FARPROC proc = GetProcAddress(user32, name);
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
}

UINT SystemDpi() {
  using Fn = UINT(WINAPI*)();
  static const Fn getDpiForSystem = User32Function<Fn>("GetDpiForSystem");
  if (getDpiForSystem) return getDpiForSystem();
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kBaseDpi;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kBaseDpi;
}

struct FontDeleter {
  void operator()(HFONT font) const { DeleteObject(font); }
};
using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

// Normal weight, a Chinese face: the GB2312 charset makes the font mapper pick
// a Chinese-capable face even where the named one is missing.
FontHandle MakeFont(int pixelHeight, UINT dpi) {
  LOGFONTW lf{};
  lf.lfHeight = -MulDiv(pixelHeight, static_cast<int>(dpi), kBaseDpi);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = GB2312_CHARSET;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  wcscpy_s(lf.lfFaceName, L"Microsoft YaHei");
  return FontHandle(CreateFontIndirectW(&lf));
}

// A key-down message in the key map's terms; Other for any other message.
KeyPress KeyPressOf(const MSG& msg) {
  KeyPress press;
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return press;
  struct KeyName {
    WPARAM vk;
    Key key;
  };
  static constexpr KeyName kKeys[] = {
      {VK_RETURN, Key::Enter}, {VK_ESCAPE, Key::Escape}, {VK_UP, Key::Up},
      {VK_DOWN, Key::Down},    {VK_NEXT, Key::PageDown}, {VK_DELETE, Key::Delete},
      {VK_INSERT, Key::Insert}, {VK_APPS, Key::Menu},    {VK_F10, Key::F10},
      {'A', Key::A},           {'C', Key::C},            {'O', Key::O},
      {'S', Key::S},
  };
  for (const KeyName& name : kKeys) {
    if (msg.wParam == name.vk) press.key = name.key;
  }
  if (GetKeyState(VK_SHIFT) < 0) press.mods |= kShift;
  if (GetKeyState(VK_CONTROL) < 0) press.mods |= kCtrl;
  if (GetKeyState(VK_MENU) < 0) press.mods |= kAlt;
  if (GetKeyState(VK_LWIN) < 0 || GetKeyState(VK_RWIN) < 0) press.mods |= kMeta;
  return press;
}

// Names for screen readers where the control's own text is something else
// (the edit box's text is what was typed; the caption stays empty). MSAA and
// UI Automation read them through the accessibility annotation service.
// The three ids are spelled out here: taking them from libuuid would link in
// every id it holds (40 KB).
constexpr CLSID kClsidAccPropServices = {
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr IID kIidAccPropServices = {
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
constexpr MSAAPROPID kPropIdAccName = {
    0x608d3df8, 0x8128, 0x4aa7, {0xa4, 0x28, 0xf5, 0x5e, 0x49, 0x26, 0x72, 0x91}};

void SetAccessibleName(HWND hwnd, const Text& name) {
  IAccPropServices* services = nullptr;
  if (FAILED(CoCreateInstance(kClsidAccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                              kIidAccPropServices, reinterpret_cast<void**>(&services))) ||
      !services) {
    return;
  }
  const std::wstring wide = ToWide(name);
  services->SetHwndPropStr(hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, kPropIdAccName,
                           wide.c_str());
  services->Release();
}

// The clipboard, open for as long as the object lives.
class OpenedClipboard {
 public:
  explicit OpenedClipboard(HWND owner) : open_(OpenClipboard(owner) != 0) {}
  ~OpenedClipboard() {
    if (open_) CloseClipboard();
  }
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;
  bool open() const { return open_; }

 private:
  bool open_;
};

// A global memory block, locked for as long as the object lives.
class LockedGlobal {
 public:
  explicit LockedGlobal(HANDLE block) : block_(block), data_(GlobalLock(block)) {}
  ~LockedGlobal() {
    if (data_) GlobalUnlock(block_);
  }
  LockedGlobal(const LockedGlobal&) = delete;
  LockedGlobal& operator=(const LockedGlobal&) = delete;
  const void* data() const { return data_; }
  std::size_t size() const { return data_ ? GlobalSize(block_) : 0; }

 private:
  HANDLE block_;
  void* data_;
};

// The clipboard's Unicode text; none when it holds none or is busy.
std::optional<std::wstring> ClipboardText(HWND owner) {
  const OpenedClipboard clipboard(owner);
  if (!clipboard.open()) return std::nullopt;
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  if (!data) return std::nullopt;
  const LockedGlobal locked(data);
  const auto* wide = static_cast<const wchar_t*>(locked.data());
  if (!wide) return std::nullopt;
  // Up to the first zero, never past the block.
  const wchar_t* end = wide + locked.size() / sizeof(wchar_t);
  return std::wstring(wide, std::find(wide, end, L'\0'));
}

// What a request run aside shares with the window's thread: the event the
// worker sets when its work has ended. Owned by both, so an abandoned
// worker can still set it.
class AsideDone {
 public:
  AsideDone() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~AsideDone() {
    if (event_) CloseHandle(event_);
  }
  AsideDone(const AsideDone&) = delete;
  AsideDone& operator=(const AsideDone&) = delete;
  void Set() {
    done_ = true;
    if (event_) SetEvent(event_);
  }
  bool done() const { return done_.load(); }
  HANDLE event() const { return event_; }

 private:
  std::atomic<bool> done_{false};
  HANDLE event_;
};

class Win32MainWindow final : public win32::Win32Window, private BusyLook {
 public:
  Win32MainWindow(HINSTANCE instance, const Catalogue& catalogue, RecentSearches recent)
      : commands_(catalogue, std::move(recent)),
        recentList_(commands_.Recent()),
        instance_(instance) {}
  ~Win32MainWindow() override {
    if (hwnd_) DestroyWindow(hwnd_);
  }
  Win32MainWindow(const Win32MainWindow&) = delete;
  Win32MainWindow& operator=(const Win32MainWindow&) = delete;

  bool Create() override;
  void Show() override;
  void RunCreatedEvent() override;
  int RunMessageLoop() override;
  HWND TopWindow() const override { return hwnd_; }
  HWND ResultsList() const override { return list_; }
  Commands& commands() override { return commands_; }

  // MainWindow
  Text SearchText() override;
  Utf8 SearchTextUtf8() override;
  void SetSearchText(const Text& text) override;
  void DeleteAllRows() override;
  void SetRows(std::vector<Text> titles) override;
  int RowCount() override { return static_cast<int>(rows_.size()); }
  Text RowTitle(int row) override;
  void SetRowTitle(int row, const Text& title) override;
  int SelectedRow() override;
  std::vector<int> SelectedRows() override;
  int FocusedRow() override;
  void SelectAllRows() override;
  void SelectRows(const std::vector<int>& rows) override;
  void ClearSelection() override;
  void FocusRow(int row) override;
  void FocusSearchBox() override;
  void CopyToClipboard(const Text& text) override;
  void SetPromoLabelVisible() override;
  void SetDownloadMenuEnabled(bool enabled) override;
  MenuChoice PopupDownloadMenu(MenuPlace place) override;
  ListMenuChoice PopupListMenu(const ListMenuState& state) override;
  std::string AskListFileToOpen() override {
    return win32::AskFile(hwnd_, win32::FileDialog::OpenList);
  }
  std::string AskExportFile() override { return win32::AskFile(hwnd_, win32::FileDialog::Export); }
  bool AskYesNo(const Text& question) override;
  bool OpenUrl(const Text& url) override;
  void SetBusy(bool busy) override;
  void SetStatusText(const Text& text) override;
  void RunAside(std::function<void()> work) override;
  void StopWaiting() override { stopWaiting_ = true; }

 private:
  std::wstring EditText();  // the search box's text, UTF-16
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  // The search box's own messages first: a paste may be a song list.
  static LRESULT CALLBACK SearchBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                        DWORD_PTR self);
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
  // BusyLook
  void RunBusyTimer(bool run, int ms) override;
  void ShowBusyLook(bool shown) override;
  void HoldListPainting(bool held) override;
  bool OnCommand(int id, int code, LPARAM lp);
  bool OnNotify(LPARAM lp, LRESULT* result);
  bool CreateControls();
  void ApplyDpi(UINT dpi);
  int Scale(int value) const { return MulDiv(value, static_cast<int>(dpi_), kBaseDpi); }
  HWND MakeControl(DWORD exStyle, const wchar_t* cls, const std::wstring& text, DWORD style,
                   int id);
  void PlaceControl(HWND control, const layout::Box& box) const;
  // Hands an event to the commands; a close that had to wait for a command
  // to unwind happens once it has.
  template <typename Command>
  void Forward(Command command);
  // One message through the dialog keys (Tab, Enter, Esc) or to its window.
  void Dispatch(MSG& msg);
  // The keys the commands decide on; true when the message was used.
  bool HandleCommandKey(const MSG& msg);
  // The list asks for the text of a row it shows, or for its tooltip.
  void FillRowText(NMLVDISPINFOW& info);
  void FillRowTip(NMLVGETINFOTIPW& tip);

  // Up, Down, Enter, Esc and Delete while the drop-down is open.
  bool HandleRecentKey(const MSG& msg);
  // An entry chosen from the drop-down: the box takes it and it is searched.
  void SearchRecent(const Text& title);

  Commands commands_;
  win32::RecentList recentList_;  // the drop-down under the edit box
  HINSTANCE instance_;
  HWND hwnd_ = nullptr;
  HWND label_ = nullptr;
  HWND list_ = nullptr;
  HWND button_ = nullptr;
  HWND listButton_ = nullptr;  // "歌单"
  HWND edit_ = nullptr;
  HWND focus_ = nullptr;  // the control to give the focus back to on activation
  MenuHandle menuBar_;    // holds "下载"; never attached, so it stays hidden
  FontHandle labelFont_, listFont_, buttonFont_, editFont_;
  UINT dpi_ = kBaseDpi;
  HWND status_ = nullptr;
  FontHandle statusFont_;
  BusyPolicy busy_{*this};
  bool stopWaiting_ = false;
  // The rows of the virtual list (LVS_OWNERDATA): GBK titles, converted only
  // when the list shows one.
  std::vector<Text> rows_;
  WPARAM swallowKeyUp_ = 0;  // the key whose key-down a command used
  bool settingBoxText_ = false;  // the box's text is being set, not typed
};

// The commands decide what an event does while another one runs (cancel,
// ignore); the window only forwards.
template <typename Command>
void Win32MainWindow::Forward(Command command) {
  command();
  if (commands_.CloseDue() && hwnd_) {
    DestroyWindow(hwnd_);
  }
}

void Win32MainWindow::RunCreatedEvent() {
  Forward([this] { commands_.OnMainWindowCreated(*this); });
}

bool Win32MainWindow::Create() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance_;
  wc.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(IDI_KTVFINDER));
  wc.hIconSm = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IDI_KTVFINDER), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), 0));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kWindowClass;
  if (!RegisterClassExW(&wc)) return false;

  // Outer size as tabled, scaled to the DPI of the primary screen the window
  // starts on, centred in its work area. Where the scaled window would not
  // fit the work area, a lower scale is used, the same for every measure.
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
    work = monitor.rcWork;
  }
  const int workW = work.right - work.left;
  const int workH = work.bottom - work.top;
  dpi_ = static_cast<UINT>(
      layout::FitScale(static_cast<int>(SystemDpi()), kBaseDpi, {workW, workH}));
  const int w = Scale(layout::kWindow.w);
  const int h = Scale(layout::kWindow.h);
  const layout::Point at = layout::CentreIn({work.left, work.top, workW, workH}, {w, h});
  constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  hwnd_ = CreateWindowExW(0, kWindowClass, L"", style, at.x, at.y, w, h, nullptr, nullptr,
                          instance_, this);
  return hwnd_ != nullptr;
}

void Win32MainWindow::Show() {
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  UpdateWindow(hwnd_);
}

HWND Win32MainWindow::MakeControl(DWORD exStyle, const wchar_t* cls, const std::wstring& text,
                                  DWORD style, int id) {
  return CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                         hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_,
                         nullptr);
}

// Creation order is the tab order: label, list, button, list button, edit box.
bool Win32MainWindow::CreateControls() {
  label_ = MakeControl(0, L"STATIC", ToWide(ui::kPromoLabel),
                       SS_CENTER | SS_CENTERIMAGE | SS_NOTIFY, IDC_PROMO_LABEL);

  menuBar_ = win32::MakeDownloadMenuBar(ui::kDownloadMenu);
  if (!menuBar_) return false;

  // Not a tab stop: Down from the edit box leads into it (list_keys.h). The
  // selection shows only while the list has the focus, as in the Qt build.
  list_ = MakeControl(0, WC_LISTVIEWW, ToWide(ui::kResultsListName),
                      WS_BORDER | LVS_REPORT | LVS_OWNERDATA, IDC_RESULTS);
  button_ = MakeControl(0, L"BUTTON", ToWide(ui::kSearchButton), WS_TABSTOP | BS_DEFPUSHBUTTON,
                        IDC_SEARCH);
  listButton_ = MakeControl(0, L"BUTTON", ToWide(ui::kListButton), WS_TABSTOP | BS_PUSHBUTTON,
                            IDC_LIST_BUTTON);
  edit_ = MakeControl(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL,
                      IDC_SEARCH_BOX);
  status_ = MakeControl(0, L"STATIC", L"", SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS | SS_NOPREFIX,
                        IDC_STATUS);
  if (!label_ || !list_ || !button_ || !listButton_ || !edit_ || !status_) return false;
  if (!SetWindowSubclass(edit_, SearchBoxProc, 0, reinterpret_cast<DWORD_PTR>(this))) return false;
  // Files dropped anywhere on the window come to it: no control takes them.
  DragAcceptFiles(hwnd_, TRUE);

  ListView_SetExtendedListViewStyle(
      list_, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_INFOTIP | LVS_EX_LABELTIP);
  ListView_SetTextColor(list_, ColourRef(layout::kFieldText));
  ListView_SetBkColor(list_, ColourRef(layout::kFieldBackground));
  ListView_SetTextBkColor(list_, ColourRef(layout::kFieldBackground));
  std::wstring heading = ToWide(ui::kResultsColumn);
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
  column.fmt = LVCFMT_LEFT;
  column.cx = Scale(layout::kColumnWidth);
  column.pszText = heading.data();
  if (ListView_InsertColumn(list_, 0, &column) != 0) return false;

  SetAccessibleName(hwnd_, ui::kWindowName);
  SetAccessibleName(edit_, ui::kSearchBoxName);
  SetAccessibleName(list_, ui::kResultsListName);
  SetAccessibleName(status_, ui::kStatusName);

  if (!recentList_.Create(hwnd_, edit_, instance_)) return false;
  focus_ = edit_;
  // The scale chosen in Create(): the system DPI, lowered where the window
  // would not fit its screen.
  ApplyDpi(dpi_);
  return true;
}

void Win32MainWindow::PlaceControl(HWND control, const layout::Box& box) const {
  SetWindowPos(control, nullptr, Scale(box.x), Scale(box.y), Scale(box.w), Scale(box.h),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// Lays the controls out and makes their fonts for `dpi`; runs at creation and
// whenever the window moves to a screen of another DPI.
void Win32MainWindow::ApplyDpi(UINT dpi) {
  dpi_ = dpi;
  FontHandle label = MakeFont(layout::kLabelFontPx, dpi);
  FontHandle list = MakeFont(layout::kListFontPx, dpi);
  FontHandle button = MakeFont(layout::kButtonFontPx, dpi);
  FontHandle edit = MakeFont(layout::kEditFontPx, dpi);
  FontHandle status = MakeFont(layout::kStatusFontPx, dpi);
  SendMessageW(label_, WM_SETFONT, reinterpret_cast<WPARAM>(label.get()), TRUE);
  SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(list.get()), TRUE);
  SendMessageW(button_, WM_SETFONT, reinterpret_cast<WPARAM>(button.get()), TRUE);
  SendMessageW(listButton_, WM_SETFONT, reinterpret_cast<WPARAM>(button.get()), TRUE);
  SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(edit.get()), TRUE);
  SendMessageW(status_, WM_SETFONT, reinterpret_cast<WPARAM>(status.get()), TRUE);
  // The controls now use the new fonts; the old ones can go.
  labelFont_ = std::move(label);
  listFont_ = std::move(list);
  buttonFont_ = std::move(button);
  editFont_ = std::move(edit);
  statusFont_ = std::move(status);

  PlaceControl(label_, layout::kLabel);
  PlaceControl(list_, layout::kList);
  PlaceControl(button_, layout::kButton);
  PlaceControl(listButton_, layout::kListButton);
  PlaceControl(edit_, layout::kEdit);
  PlaceControl(status_, layout::kStatus);
  ListView_SetColumnWidth(list_, 0, Scale(layout::kColumnWidth));
}

LRESULT CALLBACK Win32MainWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Win32MainWindow* self = nullptr;
  if (msg == WM_NCCREATE) {
    self = static_cast<Win32MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<Win32MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  }
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  return self->HandleMessage(msg, wp, lp);
}

LRESULT Win32MainWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      return CreateControls() ? 0 : -1;

    case WM_COMMAND:
      if (OnCommand(LOWORD(wp), HIWORD(wp), lp)) return 0;
      break;

    case WM_NOTIFY: {
      LRESULT result = 0;
      if (OnNotify(lp, &result)) return result;
      break;
    }

    // Enter in the edit box presses the search button (IsDialogMessage asks).
    case DM_GETDEFID:
      return MAKELRESULT(IDC_SEARCH, DC_HASDEFID);

    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(lp) == label_) {
        HDC dc = reinterpret_cast<HDC>(wp);
        SetTextColor(dc, ColourRef(layout::kPromoText));
        SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      }
      break;

    // The arrow with the hourglass: busy, and still answering.
    case WM_SETCURSOR:
      if (busy_.Shown() && LOWORD(lp) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
        return TRUE;
      }
      break;

    // A command still unwinding keeps the window object alive: the window
    // disappears now and goes once the command has returned.
    case WM_CLOSE:
      if (commands_.OnCloseRequested(*this)) {
        DestroyWindow(hwnd_);
      } else {
        ShowWindow(hwnd_, SW_HIDE);
      }
      return 0;

    case WM_MOVE:
      recentList_.Hide();
      break;

    case WM_TIMER:
      if (wp == kBusyShownTimer) {
        busy_.OnTimer();
        return 0;
      }
      break;

    case WM_DROPFILES: {
      std::optional<std::string> path;
      {
        const win32::DropHandle drop(reinterpret_cast<HDROP>(wp));
        path = win32::FirstDroppedFile(drop.get());
      }
      if (path) Forward([this, &path] { commands_.OnFileDropped(*this, *path); });
      return 0;
    }

    // Keyboard focus goes back to the control that had it, as in a dialog.
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) {
        recentList_.Hide();
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd_, focus)) focus_ = focus;
      } else if (focus_ && !HIWORD(wp)) {
        SetFocus(focus_);
        return 0;
      }
      break;

    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lp);
      SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      ApplyDpi(HIWORD(wp));
      return 0;
    }

    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;

    case WM_NCDESTROY: {
      HWND hwnd = hwnd_;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      hwnd_ = label_ = list_ = button_ = listButton_ = edit_ = focus_ = status_ = nullptr;
      recentList_.Detach();
      return DefWindowProcW(hwnd, msg, wp, lp);
    }
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

// A control's notification through WM_COMMAND; true when it was handled.
bool Win32MainWindow::OnCommand(int id, int code, LPARAM lp) {
  if (id == IDC_SEARCH && code == BN_CLICKED) {
    // Enter in the edit box presses the default button with the focus
    // still in the box; a click or Space has given the button the focus.
    if (GetFocus() == edit_) {
      Forward([this] { commands_.OnSearchEntered(*this); });
    } else {
      Forward([this] { commands_.OnSearchClicked(*this); });
    }
    return true;
  }
  if (id == IDC_LIST_BUTTON && code == BN_CLICKED) {
    Forward([this] { commands_.OpenListMenu(*this); });
    return true;
  }
  if (id == IDC_SEARCH_BOX && code == EN_CHANGE) {
    if (!settingBoxText_) recentList_.Offer(editFont_.get());
    return true;
  }
  if (id == IDC_SEARCH_BOX && code == EN_KILLFOCUS) {
    recentList_.Hide();
    return true;
  }
  // A click on an entry of the drop-down (the keys set its selection
  // without a notification).
  if (recentList_.Handle() && reinterpret_cast<HWND>(lp) == recentList_.Handle() &&
      code == LBN_SELCHANGE) {
    if (const std::optional<Text> title = recentList_.Clicked()) SearchRecent(*title);
    return true;
  }
  if (id == IDCANCEL) {  // Esc, through the dialog keys
    Forward([this] { commands_.OnEscapePressed(*this); });
    return true;
  }
  if (id == IDC_PROMO_LABEL && (code == STN_CLICKED || code == STN_DBLCLK)) {
    Forward([this] { commands_.OnPromoLabelClicked(*this); });
    return true;
  }
  return false;
}

// The list's notifications; true, with *result, when handled.
bool Win32MainWindow::OnNotify(LPARAM lp, LRESULT* result) {
  const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
  if (hdr->hwndFrom != list_) return false;
  if (hdr->code == static_cast<UINT>(NM_RCLICK) || hdr->code == static_cast<UINT>(NM_DBLCLK)) {
    // iItem: the row under the pointer, -1 below the rows. The route
    // chosen from the menu runs inside this call.
    const int row = reinterpret_cast<const NMITEMACTIVATE*>(lp)->iItem;
    if (hdr->code == static_cast<UINT>(NM_RCLICK)) {
      Forward([this, row] { commands_.OnResultsRightClicked(*this, row); });
    } else {
      Forward([this, row] { commands_.OnResultsDoubleClicked(*this, row); });
    }
    *result = 1;  // handled: no WM_CONTEXTMENU after it
    return true;
  }
  if (hdr->code == LVN_GETDISPINFOW) {
    FillRowText(*reinterpret_cast<NMLVDISPINFOW*>(lp));
    return true;
  }
  if (hdr->code == LVN_GETINFOTIPW) {
    FillRowTip(*reinterpret_cast<NMLVGETINFOTIPW*>(lp));
    return true;
  }
  return false;
}

int Win32MainWindow::RunMessageLoop() {
  MSG msg;
  BOOL got;
  while ((got = GetMessageW(&msg, nullptr, 0, 0)) != 0) {
    if (got == -1) return 1;
    Dispatch(msg);
  }
  return static_cast<int>(msg.wParam);
}

bool Win32MainWindow::HandleRecentKey(const MSG& msg) {
  if (!recentList_.IsOpen() || msg.hwnd != edit_) return false;
  if (msg.message == WM_KEYUP && swallowKeyUp_ != 0 && msg.wParam == swallowKeyUp_) {
    swallowKeyUp_ = 0;
    return true;
  }
  if (msg.message != WM_KEYDOWN) return false;
  const std::optional<DropDownKey> key = DropDownKeyOf(KeyPressOf(msg));
  std::optional<Text> chosen;
  if (!key || !recentList_.OnKey(*key, &chosen)) return false;
  swallowKeyUp_ = msg.wParam;
  if (chosen) SearchRecent(*chosen);
  return true;
}

void Win32MainWindow::SearchRecent(const Text& title) {
  SetSearchText(title);
  SetFocus(edit_);
  Forward([this] { commands_.OnSearchEntered(*this); });
}

// Set by the program, not typed: no drop-down offered for it.
void Win32MainWindow::SetSearchText(const Text& text) {
  recentList_.Hide();
  settingBoxText_ = true;
  SetWindowTextW(edit_, ToWide(text).c_str());
  settingBoxText_ = false;
  const int end = GetWindowTextLengthW(edit_);
  SendMessageW(edit_, EM_SETSEL, static_cast<WPARAM>(end), static_cast<LPARAM>(end));
}

LRESULT CALLBACK Win32MainWindow::SearchBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp,
                                                UINT_PTR id, DWORD_PTR self) {
  switch (msg) {
    // Ctrl+V and the context menu's paste come as WM_PASTE; Shift+Insert is
    // made one here, as not every edit control sends it for that key. The
    // clipboard goes to the commands first: a song list they take is not
    // pasted.
    case WM_PASTE: {
      auto* window = reinterpret_cast<Win32MainWindow*>(self);
      const std::optional<std::wstring> text = ClipboardText(window->hwnd_);
      if (!text) break;
      const std::string utf8 = WideToUtf8(*text);
      bool taken = false;
      window->Forward(
          [window, &utf8, &taken] { taken = window->commands_.OnSearchBoxPaste(*window, utf8); });
      if (taken || !window->hwnd_) return 0;  // a window closed meanwhile takes no paste
      break;
    }
    case WM_KEYDOWN:
      if (wp == VK_INSERT && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) >= 0 &&
          GetKeyState(VK_MENU) >= 0) {
        SendMessageW(hwnd, WM_PASTE, 0, 0);
        return 0;
      }
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, SearchBoxProc, id);
      break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

void Win32MainWindow::Dispatch(MSG& msg) {
  if (hwnd_ && HandleRecentKey(msg)) return;
  if (hwnd_ && HandleCommandKey(msg)) return;
  // An Esc the key map leaves alone (Ctrl+Esc) must not reach the dialog
  // keys either, which would make any Esc a cancel.
  const bool strayEscape = KeyPressOf(msg).key == Key::Escape;
  if (hwnd_ && !strayEscape && IsDialogMessageW(hwnd_, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

// Keys in the list and Down / Page Down in the edit box go to the commands
// before the dialog keys see them: Enter in the list must not press the
// search button. The key-up of a used key goes too (F10 alone would enter
// menu mode).
bool Win32MainWindow::HandleCommandKey(const MSG& msg) {
  if ((msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) && swallowKeyUp_ != 0 &&
      msg.wParam == swallowKeyUp_) {
    swallowKeyUp_ = 0;
    return true;
  }
  bool used = false;
  const KeyPress press = KeyPressOf(msg);
  if (press.key == Key::Other || !hwnd_ || (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd))) {
    return false;
  }
  const std::optional<ListKey> listKey = msg.hwnd == list_ ? ListKeyOf(press) : std::nullopt;
  const std::optional<WindowKey> windowKey = WindowKeyOf(press);
  if (listKey) {
    Forward([this, &listKey, &used] { used = OnListKey(commands_, *this, *listKey); });
  } else if (windowKey) {
    Forward([this, &windowKey, &used] { used = OnWindowKey(commands_, *this, *windowKey); });
  } else if (msg.hwnd == listButton_ && msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN &&
             !(press.mods & (kCtrl | kAlt))) {
    // Enter on the focused list button presses it, not the default button.
    Forward([this] { commands_.OpenListMenu(*this); });
    used = true;
  } else if (msg.hwnd == edit_ && msg.message == WM_KEYDOWN) {
    if (const std::optional<SearchBoxKey> key = SearchBoxKeyOf(press)) {
      Forward([this, key, &used] { used = OnSearchBoxKey(*this, *key); });
    }
  }
  if (used) swallowKeyUp_ = msg.wParam;
  return used;
}

// A nested message loop around the worker: the window paints, moves, takes
// typing and runs its handlers until the work ends or a handler stops the
// wait (cancel, close).
void Win32MainWindow::RunAside(std::function<void()> work) {
  auto done = std::make_shared<AsideDone>();
  commands_.Threads().Run([done, work = std::move(work)] {
    work();
    done->Set();
  });
  stopWaiting_ = false;
  HANDLE event = done->event();
  while (!done->done() && !stopWaiting_) {
    MsgWaitForMultipleObjectsEx(event ? 1 : 0, event ? &event : nullptr, event ? INFINITE : 10,
                                QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    MSG msg;
    while (!done->done() && !stopWaiting_ && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {  // for the outer loop to see
        PostQuitMessage(static_cast<int>(msg.wParam));
        stopWaiting_ = true;
        break;
      }
      Dispatch(msg);
    }
  }
}

void Win32MainWindow::SetBusy(bool busy) { busy_.SetBusy(busy); }

void Win32MainWindow::RunBusyTimer(bool run, int ms) {
  if (!hwnd_) return;
  if (run) {
    SetTimer(hwnd_, kBusyShownTimer, static_cast<UINT>(ms), nullptr);
  } else {
    KillTimer(hwnd_, kBusyShownTimer);
  }
}

void Win32MainWindow::ShowBusyLook(bool shown) {
  SetWindowTextW(button_, ToWide(shown ? ui::kCancelButton : ui::kSearchButton).c_str());
  POINT pt{};
  const HWND under = GetCursorPos(&pt) ? WindowFromPoint(pt) : nullptr;
  if (under && (under == hwnd_ || IsChild(hwnd_, under))) {
    SetCursor(LoadCursorW(nullptr, shown ? IDC_APPSTARTING : IDC_ARROW));
  }
}

void Win32MainWindow::HoldListPainting(bool held) {
  SendMessageW(list_, WM_SETREDRAW, held ? FALSE : TRUE, 0);
  if (!held) InvalidateRect(list_, nullptr, TRUE);
}

void Win32MainWindow::SetStatusText(const Text& text) {
  SetWindowTextW(status_, ToWide(text).c_str());
}

std::wstring Win32MainWindow::EditText() {
  const int length = GetWindowTextLengthW(edit_);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(edit_, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

Text Win32MainWindow::SearchText() { return FromWide(EditText()); }

Utf8 Win32MainWindow::SearchTextUtf8() { return ValidUtf8(WideToUtf8(EditText())); }

void Win32MainWindow::DeleteAllRows() {
  // Emptied now (the memory goes back); the busy policy may hold it from
  // painting so.
  busy_.BeforeRowsDeleted(RowCount() > 0);
  rows_.clear();
  ListView_DeleteAllItems(list_);
}

// The list holds no text of its own: a row count, and the rows asked for
// when painted.
void Win32MainWindow::SetRows(std::vector<Text> titles) {
  ListView_DeleteAllItems(list_);
  rows_ = std::move(titles);
  ListView_SetItemCountEx(list_, RowCount(), 0);
  busy_.AfterRowsSet();
}

Text Win32MainWindow::RowTitle(int row) {
  return row >= 0 && row < RowCount() ? rows_[static_cast<std::size_t>(row)] : Text();
}

// The list asks for the new text when it repaints the row; the tooltip reads
// rows_ too.
void Win32MainWindow::SetRowTitle(int row, const Text& title) {
  if (row < 0 || row >= RowCount()) return;
  rows_[static_cast<std::size_t>(row)] = title;
  ListView_RedrawItems(list_, row, row);
}

void Win32MainWindow::FillRowText(NMLVDISPINFOW& info) {
  if (!(info.item.mask & LVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0) return;
  const std::wstring text = ToWide(RowTitle(info.item.iItem));
  wcsncpy_s(info.item.pszText, static_cast<std::size_t>(info.item.cchTextMax), text.c_str(),
            _TRUNCATE);
}

// The whole title, for a row the column cuts short.
void Win32MainWindow::FillRowTip(NMLVGETINFOTIPW& tip) {
  if (!tip.pszText || tip.cchTextMax <= 0) return;
  const std::wstring text = ToWide(RowTitle(tip.iItem));
  const int margin = Scale(12);  // the cell's text margins
  if (ListView_GetStringWidth(list_, text.c_str()) + margin <= ListView_GetColumnWidth(list_, 0)) {
    return;
  }
  wcsncpy_s(tip.pszText, static_cast<std::size_t>(tip.cchTextMax), text.c_str(), _TRUNCATE);
}

int Win32MainWindow::SelectedRow() { return ListView_GetNextItem(list_, -1, LVNI_SELECTED); }

std::vector<int> Win32MainWindow::SelectedRows() {
  std::vector<int> rows;
  for (int r = ListView_GetNextItem(list_, -1, LVNI_SELECTED); r != -1;
       r = ListView_GetNextItem(list_, r, LVNI_SELECTED)) {
    rows.push_back(r);
  }
  return rows;
}

int Win32MainWindow::FocusedRow() { return ListView_GetNextItem(list_, -1, LVNI_FOCUSED); }

void Win32MainWindow::SelectAllRows() { ListView_SetItemState(list_, -1, LVIS_SELECTED, LVIS_SELECTED); }

void Win32MainWindow::ClearSelection() { ListView_SetItemState(list_, -1, 0, LVIS_SELECTED); }

// The list takes the focus as well: its selection shows only while it has it.
void Win32MainWindow::SelectRows(const std::vector<int>& rows) {
  ListView_SetItemState(list_, -1, 0, LVIS_SELECTED);
  int first = -1;
  for (const int row : rows) {
    if (row < 0 || row >= RowCount()) continue;
    if (first < 0) first = row;
    ListView_SetItemState(list_, row, LVIS_SELECTED, LVIS_SELECTED);
  }
  if (first < 0) return;
  SetFocus(list_);
  ListView_SetItemState(list_, first, LVIS_FOCUSED, LVIS_FOCUSED);
  ListView_SetSelectionMark(list_, first);
  ListView_EnsureVisible(list_, first, FALSE);
}

void Win32MainWindow::FocusRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  SetFocus(list_);
  // Only the selection is cleared over every row: the list skips that when
  // nothing is selected (as after a search), where a mask with LVIS_FOCUSED
  // visits each row (6-10 ms for 10,000 under Wine). Focusing `row` takes
  // the focus from the row that had it.
  ListView_SetItemState(list_, -1, 0, LVIS_SELECTED);
  ListView_SetItemState(list_, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_SetSelectionMark(list_, row);
  ListView_EnsureVisible(list_, row, FALSE);
}

// As a dialog moves the focus: the box's text selected, ready to retype.
void Win32MainWindow::FocusSearchBox() {
  SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit_), TRUE);
}

// Unicode text, lines ended the Windows way.
void Win32MainWindow::CopyToClipboard(const Text& text) {
  const std::wstring wide = win32::WithCrLf(ToWide(text));
  const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) return;
  if (void* p = GlobalLock(memory)) {
    std::memcpy(p, wide.c_str(), bytes);
    GlobalUnlock(memory);
  }
  if (!OpenClipboard(hwnd_)) {
    GlobalFree(memory);
    return;
  }
  EmptyClipboard();
  if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);  // else the clipboard owns it
  CloseClipboard();
}

void Win32MainWindow::SetPromoLabelVisible() { ShowWindow(label_, SW_SHOW); }

void Win32MainWindow::SetDownloadMenuEnabled(bool enabled) {
  EnableMenuItem(menuBar_.get(), 0, MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
}

MenuChoice Win32MainWindow::PopupDownloadMenu(MenuPlace place) {
  const int offset = Scale(layout::kMenuOffset);
  POINT pt{};
  GetCursorPos(&pt);
  if (place == MenuPlace::FocusedRow) {
    // Below the row's left end, so the row stays readable.
    const int row = MenuAnchorRow(*this);
    RECT rc{};
    ListView_EnsureVisible(list_, row, FALSE);
    if (ListView_GetItemRect(list_, row, &rc, LVIR_BOUNDS)) {
      pt = POINT{rc.left, rc.bottom + 1 - offset};
      ClientToScreen(list_, &pt);
    }
  }
  const UINT flags = TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON | TPM_RIGHTBUTTON | TPM_RETURNCMD;
  const BOOL chosen = TrackPopupMenu(GetSubMenu(menuBar_.get(), 0), flags, pt.x + offset,
                                     pt.y + offset, 0, hwnd_, nullptr);
  return win32::DownloadMenuChoiceOf(static_cast<UINT_PTR>(chosen));
}

// Below the button, left edges aligned; above it where the screen ends
// first, never over it.
ListMenuChoice Win32MainWindow::PopupListMenu(const ListMenuState& state) {
  const MenuHandle menu = win32::MakeListMenu(state);
  if (!menu) return ListMenuChoice::None;
  RECT button{};
  GetWindowRect(listButton_, &button);
  TPMPARAMS keepClear{sizeof(TPMPARAMS), button};
  const UINT flags = TPM_LEFTALIGN | TPM_TOPALIGN | TPM_VERTICAL | TPM_LEFTBUTTON |
                     TPM_RIGHTBUTTON | TPM_RETURNCMD;
  const BOOL chosen =
      TrackPopupMenuEx(menu.get(), flags, button.left, button.bottom, hwnd_, &keepClear);
  return win32::ListMenuChoiceOf(static_cast<UINT_PTR>(chosen));
}

bool Win32MainWindow::AskYesNo(const Text& question) {
  return MessageBoxW(hwnd_, ToWide(question).c_str(), ToWide(ui::kWindowName).c_str(),
                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

bool Win32MainWindow::OpenUrl(const Text& url) { return win32::OpenWebAddress(url); }

}  // namespace

namespace win32 {

std::unique_ptr<Win32Window> MakeMainWindow(HINSTANCE instance, const Catalogue& catalogue,
                                            RecentSearches recent) {
  return std::make_unique<Win32MainWindow>(instance, catalogue, std::move(recent));
}

}  // namespace win32
}  // namespace ktv
