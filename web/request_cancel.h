// Lets another thread end a WebRequest at any point: a blocked send or read
// returns at once, because the request handle is closed under it.
#pragma once

#include <mutex>

#include "web/inet.h"

namespace ktv {

class RequestCancel {
 public:
  RequestCancel() = default;
  RequestCancel(const RequestCancel&) = delete;
  RequestCancel& operator=(const RequestCancel&) = delete;

  // From any thread, any number of times.
  void Cancel();
  bool Cancelled() const;

  // For WebRequest. Attach hands over the request handle while it is in use;
  // false when the request was cancelled already. Detach takes it back and
  // says whether Cancel closed it meanwhile (then it must not be closed again).
  bool Attach(inet::Handle request);
  bool Detach();

 private:
  mutable std::mutex mutex_;
  bool cancelled_ = false;
  bool closed_ = false;
  inet::Handle request_ = nullptr;
};

}  // namespace ktv
