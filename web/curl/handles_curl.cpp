// The registry of live handles of the libcurl layer; see handles.h.
#include "web/curl/handles.h"

#include <mutex>
#include <unordered_map>

namespace ktv::inet::curl {
namespace {

std::mutex registryMutex;

using RegistryMap = std::unordered_map<Object*, std::shared_ptr<Object>>;

RegistryMap& Registry() {
  static auto* registry = new RegistryMap();  // lives to the end of the process
  return *registry;
}

// Needs registryMutex held.
std::shared_ptr<Object> Live(Handle handle) {
  if (!handle) return nullptr;
  const auto it = Registry().find(static_cast<Object*>(handle));
  return it == Registry().end() ? nullptr : it->second;
}

}  // namespace

Handle Register(std::unique_ptr<Object> object) {
  std::lock_guard<std::mutex> lock(registryMutex);
  std::shared_ptr<Object> shared(std::move(object));
  Object* raw = shared.get();
  Registry().emplace(raw, std::move(shared));
  return raw;
}

std::shared_ptr<Object> FindAny(Handle handle) {
  std::lock_guard<std::mutex> lock(registryMutex);
  return Live(handle);
}

std::shared_ptr<Object> FindKind(Handle handle, Object::Kind kind) {
  std::lock_guard<std::mutex> lock(registryMutex);
  std::shared_ptr<Object> object = Live(handle);
  return object && object->kind == kind ? object : nullptr;
}

bool Close(Handle handle) {
  std::shared_ptr<Object> object;
  {
    std::lock_guard<std::mutex> lock(registryMutex);
    auto it = Registry().find(static_cast<Object*>(handle));
    if (it == Registry().end()) return false;
    object = std::move(it->second);
    Registry().erase(it);
  }
  if (object->kind == Object::Kind::kRequest) static_cast<Request*>(object.get())->transfer.Abort();
  return true;  // the object goes with the last holder, here or on the thread using it
}

}  // namespace ktv::inet::curl
