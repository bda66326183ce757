// The registry of live handles of the libcurl layer; see handles.h.
#include "web/curl/handles.h"

#include <mutex>
#include <unordered_set>

namespace ktv::inet::curl {
namespace {

std::mutex registryMutex;

std::unordered_set<Object*>& Registry() {
  static auto* registry = new std::unordered_set<Object*>();  // lives to the end of the process
  return *registry;
}

// Needs registryMutex held.
Object* Live(Handle handle) {
  auto* object = static_cast<Object*>(handle);
  return handle && Registry().count(object) ? object : nullptr;
}

}  // namespace

Handle Register(std::unique_ptr<Object> object) {
  std::lock_guard<std::mutex> lock(registryMutex);
  Object* raw = object.release();
  Registry().insert(raw);
  return raw;
}

Object* FindAny(Handle handle) {
  std::lock_guard<std::mutex> lock(registryMutex);
  return Live(handle);
}

Object* FindKind(Handle handle, Object::Kind kind) {
  std::lock_guard<std::mutex> lock(registryMutex);
  Object* object = Live(handle);
  return object && object->kind == kind ? object : nullptr;
}

bool Close(Handle handle) {
  Object* object = nullptr;
  {
    std::lock_guard<std::mutex> lock(registryMutex);
    auto it = Registry().find(static_cast<Object*>(handle));
    if (it == Registry().end()) return false;
    object = *it;
    Registry().erase(it);
  }
  delete object;
  return true;
}

}  // namespace ktv::inet::curl
