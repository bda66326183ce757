// Files dropped on the window from Explorer (WM_DROPFILES): which one the
// window takes, and the drop's handle released whatever happens.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <optional>
#include <string>

namespace ktv::win32 {

// Owns a drop's handle; DragFinish frees it.
class DropHandle {
 public:
  explicit DropHandle(HDROP drop) : drop_(drop) {}
  ~DropHandle() {
    if (drop_) DragFinish(drop_);
  }
  DropHandle(const DropHandle&) = delete;
  DropHandle& operator=(const DropHandle&) = delete;
  HDROP get() const { return drop_; }

 private:
  HDROP drop_;
};

// The first dropped path that is not a folder, UTF-8; none when the drop
// holds only folders.
std::optional<std::string> FirstDroppedFile(HDROP drop);

}  // namespace ktv::win32
