// The handles the libcurl layer gives out (internet, connection, request),
// what each holds, and the registry that tells a live handle of the wanted
// kind from a closed, foreign or mistyped one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "web/curl/transfer.h"
#include "web/inet.h"

namespace ktv::inet::curl {

struct Object {
  enum class Kind { kInternet, kConnection, kRequest };
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  const Kind kind;
  Settings settings;  // copied into each handle opened under this one
};

struct Internet : Object {
  static constexpr Kind kKind = Kind::kInternet;
  Internet() : Object(kKind) {}
};

struct Connection : Object {
  static constexpr Kind kKind = Kind::kConnection;
  Connection() : Object(kKind) {}
  std::string host;
  int port = 80;  // 0: the scheme's default
};

struct Request : Object {
  static constexpr Kind kKind = Kind::kRequest;
  Request() : Object(kKind) {}
  std::string host;
  int port = 80;
  std::string verb;
  std::string path;
  std::uint32_t flags = 0;  // of HttpOpenRequestA
  SendMode mode;
  bool sent = false;
  std::string body;  // what is sent; libcurl reads it in place
  Transfer transfer;  // last, so it ends before `body` goes
};

// Takes the object over and returns its handle.
Handle Register(std::unique_ptr<Object> object);
// The live object behind a handle, of any kind; null when there is none.
// The object stays alive while the caller holds it, even when another thread
// closes its handle meanwhile.
std::shared_ptr<Object> FindAny(Handle handle);
// The live object behind a handle when it is of `kind`.
std::shared_ptr<Object> FindKind(Handle handle, Object::Kind kind);
template <class T>
std::shared_ptr<T> Find(Handle handle) {
  return std::static_pointer_cast<T>(FindKind(handle, T::kKind));
}
// Removes the handle from the registry and, for a request, aborts a transfer
// that another thread may be running on it; the object goes when its last
// user lets go. False when it was not a live handle.
bool Close(Handle handle);

}  // namespace ktv::inet::curl
