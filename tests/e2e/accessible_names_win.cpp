// Reads the names a screen reader hears for ktvfinder's window and controls,
// from another process through MSAA as a screen reader does
// (AccessibleObjectFromWindow, IAccessible::get_accName), and compares them
// with the names the window gives them. One line per control on stdout:
//   <control> <tab> <HRESULT of the object> <tab> <HRESULT of the name> <tab> <name, UTF-8> <tab> <verdict>
// then the search box's text ("search box text" in place of the control) and
// a line saying whether this system keeps annotated names at all.
//
//   ktv_accessible_names.exe [seconds to wait for the window]
// Exit status: 0 every checked name as expected, 1 a name wrong or unread,
// 2 no ktvfinder window.
#include <windows.h>
#include <initguid.h>  // the GUIDs oleacc.h declares, defined here
#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/words/ui_texts.h"
#include "app/win32/resource.h"
#include "app/win32/wide_text.h"
#include "text/text.h"

namespace {

// Declared by oleacc.h but in none of MinGW's libraries.
constexpr CLSID kClsidAccPropServices = {
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};

void Print(const std::wstring& line) {
  const std::wstring text = line + L"\n";
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                        nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), bytes,
                      nullptr, nullptr);
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), static_cast<DWORD>(utf8.size()),
            &written, nullptr);
}

std::wstring Hex(HRESULT hr) {
  wchar_t buf[16];
  swprintf(buf, 16, L"0x%08lx", static_cast<unsigned long>(hr));
  return buf;
}

struct NameRead {
  HRESULT object = E_FAIL;  // AccessibleObjectFromWindow
  HRESULT name = E_FAIL;    // get_accName
  std::wstring text;
};

NameRead ReadName(HWND hwnd) {
  NameRead read;
  IAccessible* acc = nullptr;
  read.object = AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT),
                                           __uuidof(IAccessible), reinterpret_cast<void**>(&acc));
  if (FAILED(read.object) || !acc) return read;
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  read.name = acc->get_accName(self, &name);
  if (name) {
    read.text.assign(name, SysStringLen(name));
    SysFreeString(name);
  }
  acc->Release();
  return read;
}

// Whether names set through the annotation service are kept on this system:
// tried on a hidden window of this program.
HRESULT AnnotationSupport() {
  HWND probe = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  if (!probe) return E_FAIL;
  IAccPropServices* services = nullptr;
  HRESULT hr = CoCreateInstance(kClsidAccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IAccPropServices, reinterpret_cast<void**>(&services));
  if (SUCCEEDED(hr) && services) {
    hr = services->SetHwndPropStr(probe, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                  PROPID_ACC_NAME, L"probe");
    MSAAPROPID name = PROPID_ACC_NAME;
    services->ClearHwndProps(probe, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &name, 1);
    services->Release();
  }
  DestroyWindow(probe);
  return hr;
}

}  // namespace

int main(int argc, char** argv) {
  const int waitSeconds = argc > 1 ? std::atoi(argv[1]) : 30;
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;

  HWND window = nullptr;
  for (int i = 0; i <= waitSeconds * 4 && !window; ++i) {
    window = FindWindowW(KTV_MAIN_WINDOW_CLASS, nullptr);
    if (!window) Sleep(250);
  }
  if (!window) {
    Print(L"no ktvfinder window");
    return 2;
  }

  const HRESULT annotation = AnnotationSupport();
  const bool annotated = annotation == S_OK;
  struct Control {
    const wchar_t* what;
    HWND hwnd;
    ktv::ui::UiText name;  // as the window has it
    bool byAnnotation;  // named only through the annotation service
  };
  const Control controls[] = {
      {L"window", window, ktv::ui::kWindowName, true},
      {L"search box", GetDlgItem(window, IDC_SEARCH_BOX), ktv::ui::kSearchBoxName, true},
      {L"button", GetDlgItem(window, IDC_SEARCH), ktv::ui::kSearchButton, false},
      {L"list button", GetDlgItem(window, IDC_LIST_BUTTON), ktv::ui::kListButton, false},
      // Annotated, and the list's own text too, for readers that take that.
      {L"results list", GetDlgItem(window, IDC_RESULTS), ktv::ui::kResultsListName, false},
      {L"status line", GetDlgItem(window, IDC_STATUS), ktv::ui::kStatusName, true},
  };
  int failures = 0;
  for (const Control& c : controls) {
    const std::wstring want = ktv::win32::ToWide(c.name);
    const NameRead got = ReadName(c.hwnd);
    std::wstring verdict;
    if (got.text == want) {
      verdict = L"ok";
    } else if (c.byAnnotation && !annotated) {
      verdict = L"not checked: no annotations here; wanted " + want;
    } else {
      verdict = L"FAIL: wanted " + want;
      ++failures;
    }
    Print(std::wstring(c.what) + L"\t" + Hex(got.object) + L"\t" + Hex(got.name) + L"\t" +
          got.text + L"\t" + verdict);
  }
  // What the search box holds, for the scripts (a song list shows as its count).
  wchar_t boxText[512] = {};
  DWORD_PTR got = 0;
  SendMessageTimeoutW(GetDlgItem(window, IDC_SEARCH_BOX), WM_GETTEXT, 512,
                      reinterpret_cast<LPARAM>(boxText), SMTO_ABORTIFHUNG, 5000, &got);
  Print(std::wstring(L"search box text\t-\t-\t") + boxText + L"\t-");
  Print(L"annotation service: SetHwndPropStr " + Hex(annotation) +
        (annotated ? L" (names kept)" : L" (names not kept)"));
  CoUninitialize();
  return failures == 0 ? 0 : 1;
}
