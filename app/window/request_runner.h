// What a command of the window is doing now, shared by the files that
// define the commands: the activity record and the scope that marks a
// command as running (busy window) for its whole extent.
#pragma once

#include <functional>

#include "app/window/commands.h"
#include "app/window/main_window.h"

namespace ktv {

// What runs now. Only the window's thread reads or writes it.
struct Commands::Activity {
  bool command = false;          // a command has not yet returned
  std::function<void()> cancel;  // ends the request (or wait) in flight, if any
  bool searching = false;        // that request is a search
  bool searchAgain = false;      // Enter came while it ran
  bool closing = false;          // the window was asked to close
};

// Marks a command as running for its whole extent.
class Commands::Scope {
 public:
  Scope(Commands& commands, MainWindow& window) : commands_(commands), window_(window) {
    commands_.activity_->command = true;
    window_.SetBusy(true);
  }
  ~Scope() {
    // A window that is closing is left as it is; it goes next.
    if (!commands_.activity_->closing) window_.SetBusy(false);
    *commands_.activity_ = Activity();
  }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  Commands& commands_;
  MainWindow& window_;
};

}  // namespace ktv
