// The Win32 main window, made by a factory so the program and the list timing
// program (bench/win32) both run the real one.
#pragma once

#include <windows.h>

#include <memory>

#include "app/window/commands.h"
#include "app/window/main_window.h"

namespace ktv::win32 {

class Win32Window : public MainWindow {
 public:
  // Registers the window class and creates the window with its controls,
  // placed on the primary screen; false when any of that failed.
  virtual bool Create() = 0;
  virtual void Show() = 0;
  // The start-up command (opens the promotional site).
  virtual void RunCreatedEvent() = 0;
  // Until the window is gone; the exit code of WM_QUIT.
  virtual int RunMessageLoop() = 0;
  virtual HWND TopWindow() const = 0;
  virtual HWND ResultsList() const = 0;
  // The commands this window forwards its events to.
  virtual Commands& commands() = 0;
};

// The caller has initialised the common controls (list view classes).
std::unique_ptr<Win32Window> MakeMainWindow(HINSTANCE instance, const Catalogue& catalogue,
                                            RecentSearches recent = RecentSearches::Off());

}  // namespace ktv::win32
