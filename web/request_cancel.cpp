// Cancelling a WebRequest from another thread.
#include "web/request_cancel.h"

namespace ktv {

void RequestCancel::Cancel() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (cancelled_) return;
  cancelled_ = true;
  // Closing the handle is how a blocked transport call is ended from outside.
  if (request_ != nullptr) {
    inet::InternetCloseHandle(request_);
    closed_ = true;
  }
}

bool RequestCancel::Cancelled() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return cancelled_;
}

bool RequestCancel::Attach(inet::Handle request) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (cancelled_) return false;
  request_ = request;
  return true;
}

bool RequestCancel::Detach() {
  std::lock_guard<std::mutex> lock(mutex_);
  request_ = nullptr;
  return closed_;
}

}  // namespace ktv
