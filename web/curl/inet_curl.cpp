// The eight WinINet calls of web/inet.h on Linux, over the libcurl layer in
// this folder: each checks its handle and arguments as WinINet does, then
// hands the work to the registry (handles.h), WinINet's rules
// (wininet_rules.h) and the transfer (transfer.h). Redirects are followed
// here, hop by hop, so each hop gets the same header treatment. Cookies live
// in one in-memory store for the process.
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "web/curl/handles.h"
#include "web/curl/transfer.h"
#include "web/curl/wininet_rules.h"
#include "web/inet.h"

namespace ktv::inet {
namespace {

using curl::Connection;
using curl::Internet;
using curl::Object;
using curl::Request;

// Each thread keeps the code of its own last failure; no call clears it on success, so LastError
// reports the latest failure even after later calls succeed.
thread_local std::uint32_t lastError = 0;

// Returns false so a call can end with `return Fail(code)`, and so InternetCloseHandle can chain
// it after `||`.
bool Fail(std::uint32_t error) {
  lastError = error;
  return false;
}

std::nullptr_t FailNull(std::uint32_t error) {
  lastError = error;
  return nullptr;
}

// Test overrides, read only when an internet handle is opened: zero or less keeps the Settings
// defaults, and handles already open keep the copy they took. The CA path is a string, so it sits
// behind a mutex instead of an atomic.
std::atomic<int> testConnectMs{0};
std::atomic<int> testReceiveMs{0};
std::mutex testCaMutex;
std::string testCaFile;

}  // namespace

// The bypass list and flags are ignored. Preconfig and direct both leave the proxy empty, and with
// an empty proxy each transfer looks for one in the environment variables.
Handle InternetOpenA(const char* agent, std::uint32_t accessType, const char* proxy,
                     const char* /*proxyBypass*/, std::uint32_t /*flags*/) {
  if (accessType != kOpenTypePreconfig && accessType != kOpenTypeDirect &&
      accessType != kOpenTypeProxy) {
    return FailNull(kErrorInvalidParameter);
  }
  if (accessType == kOpenTypeProxy && (!proxy || !*proxy)) {
    return FailNull(kErrorInvalidParameter);
  }
  // TransportReady is false when libcurl's process-wide share handle could not be made; this is
  // reported as out of memory.
  if (!curl::TransportReady()) return FailNull(kErrorNotEnoughMemory);
  auto internet = std::make_unique<Internet>();
  internet->settings.agent = agent ? agent : "";
  if (accessType == kOpenTypeProxy) internet->settings.proxy = proxy;
  if (int ms = testConnectMs.load(); ms > 0) internet->settings.connectMs = ms;
  if (int ms = testReceiveMs.load(); ms > 0) internet->settings.receiveMs = ms;
  {
    std::lock_guard<std::mutex> lock(testCaMutex);
    internet->settings.caFile = testCaFile;
  }
  return curl::Register(std::move(internet));
}

Handle InternetConnectA(Handle internetHandle, const char* host, int port,
                        const char* /*userName*/, const char* /*password*/,
                        std::uint32_t service, std::uint32_t /*flags*/,
                        std::uintptr_t /*context*/) {
  auto internet = curl::Find<Internet>(internetHandle);
  if (!internet) return FailNull(kErrorInvalidHandle);
  // Port 0 is accepted and means the scheme's default, chosen at send time from the secure flag.
  if (service != kServiceHttp || !host || !*host || port < 0 || port > 65535) {
    return FailNull(kErrorInvalidParameter);
  }
  auto connection = std::make_unique<Connection>();
  // A copy, so an option set on the internet handle later never reaches connections already open.
  connection->settings = internet->settings;
  connection->host = host;
  connection->port = port;
  return curl::Register(std::move(connection));
}

Handle HttpOpenRequestA(Handle connectionHandle, const char* verb, const char* path,
                        const char* version, const char* /*referrer*/,
                        const char** /*acceptTypes*/, std::uint32_t flags,
                        std::uintptr_t /*context*/) {
  auto connection = curl::Find<Connection>(connectionHandle);
  if (!connection) return FailNull(kErrorInvalidHandle);
  auto request = std::make_unique<Request>();
  request->settings = connection->settings;
  request->host = connection->host;
  request->port = connection->port;
  request->verb = verb && *verb ? verb : "GET";
  request->path = path && *path ? path : "/";
  // A path such as "index.html" becomes "/index.html". The default above makes the string
  // non-empty, so front() is valid.
  if (request->path.front() != '/') request->path.insert(0, "/");
  request->flags = flags;
  // Only the exact text "HTTP/1.0" selects 1.0. A null or any other version sends HTTP/1.1.
  request->mode.http10 = version && std::strcmp(version, "HTTP/1.0") == 0;
  request->mode.cookies = !(flags & kFlagNoCookies);
  return curl::Register(std::move(request));
}

bool InternetSetOptionA(Handle handle, std::uint32_t option, const void* buffer,
                        std::uint32_t length) {
  const std::shared_ptr<Object> object = curl::FindAny(handle);
  if (!object) return Fail(kErrorInvalidHandle);
  // Only the first four bytes are read, so a longer buffer is accepted and its tail ignored.
  if (!buffer || length < 4) return Fail(kErrorInvalidParameter);
  std::uint32_t value = 0;
  std::memcpy(&value, buffer, sizeof value);
  switch (option) {
    case kOptionConnectTimeout:
      object->settings.connectMs = curl::ClampTimeout(value);
      return true;
    case kOptionReceiveTimeout:
      object->settings.receiveMs = curl::ClampTimeout(value);
      return true;
    case kOptionSecurityFlags:
      // Timeouts may be set on any kind of handle, but security flags only on a request, whose
      // SendMode is read at each Start.
      if (object->kind != Object::Kind::kRequest) return Fail(kErrorInternetIncorrectHandleType);
      static_cast<Request*>(object.get())->mode.securityFlags = value;
      return true;
    default:
      return Fail(kErrorInternetInvalidOption);
  }
}

bool HttpSendRequestA(Handle requestHandle, const char* headers, std::uint32_t headersLength,
                      const void* body, std::uint32_t bodyLength) {
  auto request = curl::Find<Request>(requestHandle);
  if (!request) return Fail(kErrorInvalidHandle);

  std::string headerText;
  if (headers) {
    // kLengthToZero means the headers end at their NUL byte; any other length is taken exactly,
    // embedded NULs included.
    headerText = headersLength == kLengthToZero ? std::string(headers)
                                                : std::string(headers, headersLength);
  }
  // libcurl reads the body from this string in place, so it must outlive the transfer. Request
  // declares `transfer` after `body`, so the transfer is destroyed first.
  request->body = body ? std::string(static_cast<const char*>(body), bodyLength) : std::string();

  curl::Hop hop;
  hop.verb = request->verb;
  hop.host = request->host;
  hop.secure = request->flags & kFlagSecure;
  hop.port = request->port != 0 ? request->port : curl::DefaultPort(hop.secure);
  hop.path = request->path;
  hop.body = curl::SendsBody(hop.verb, request->body.size()) ? &request->body : nullptr;
  curl::HeaderList list = curl::RequestHeaders(hop.verb, request->body.size(),
                                               request->settings.agent, headerText);

  curl::Transfer& transfer = request->transfer;
  // `hops` counts the redirects followed so far. At kMaxRedirects, or when the location cannot be
  // resolved, the redirect response itself becomes the answer instead of an error.
  for (int hops = 0;; ++hops) {
    const CURLcode code = transfer.Start(hop, list, request->settings, request->mode);
    const curl::Response& r = transfer.response();
    // The abort check comes first, because an aborted Start also leaves headersDone false and
    // would otherwise be reported as a network error.
    if (transfer.aborted()) {
      transfer.Clear();
      return Fail(kErrorInternetOperationCancelled);
    }
    if (!r.headersDone) {
      // CURLE_OK without a complete header block means the peer closed the connection early.
      const std::uint32_t error = code == CURLE_OK ? kErrorInternetConnectionAborted
                                                   : curl::ErrorFor(code, transfer.verifyResult());
      transfer.Clear();
      return Fail(error);
    }
    if ((request->flags & kFlagNoAutoRedirect) || !curl::IsRedirect(r.status) ||
        r.location.empty() || hops >= curl::kMaxRedirects) {
      break;
    }
    curl::Hop next = hop;
    if (!curl::ResolveRedirect(hop, r.location, next)) break;
    curl::FollowRedirect(r.status, next, list);
    hop = std::move(next);
  }
  // Set only once a final response's headers are in. A failed send leaves it false, so reads and
  // queries then fail with incorrect handle state.
  request->sent = true;
  return true;
}

bool InternetReadFile(Handle requestHandle, void* buffer, std::uint32_t toRead,
                      std::uint32_t* read) {
  // Zeroed before any check, so the caller sees 0 on every failure path.
  if (read) *read = 0;
  auto request = curl::Find<Request>(requestHandle);
  if (!request) return Fail(kErrorInvalidHandle);
  if (!request->sent) return Fail(kErrorInternetIncorrectHandleState);
  if (!buffer || !read) return Fail(kErrorInvalidParameter);
  *read = static_cast<std::uint32_t>(request->transfer.Read(buffer, toRead));
  // A zero read with success is the end of the body, as in WinINet; only an abort turns zero into
  // failure.
  if (*read == 0 && request->transfer.aborted()) return Fail(kErrorInternetOperationCancelled);
  return true;
}

bool HttpQueryInfoA(Handle requestHandle, std::uint32_t infoLevel, void* buffer,
                    std::uint32_t* length, std::uint32_t* /*index*/) {
  auto request = curl::Find<Request>(requestHandle);
  if (!request) return Fail(kErrorInvalidHandle);
  if (!length) return Fail(kErrorInvalidParameter);
  if (infoLevel != kQueryRawHeadersCrlf) return Fail(kErrorHttpHeaderNotFound);
  if (!request->sent) return Fail(kErrorInternetIncorrectHandleState);
  const std::string& raw = request->transfer.response().rawHeaders;
  // The size includes the terminating NUL. With 10 bytes of headers, needed is 11: a 10-byte
  // buffer fails and gets 11 back, and success reports 10.
  const auto needed = static_cast<std::uint32_t>(raw.size() + 1);
  if (!buffer || *length < needed) {
    *length = needed;
    return Fail(kErrorInsufficientBuffer);
  }
  std::memcpy(buffer, raw.c_str(), needed);
  *length = needed - 1;
  return true;
}

bool InternetCloseHandle(Handle handle) {
  // Close returns false for an unknown handle; Fail then sets the error and returns false too.
  return curl::Close(handle) || Fail(kErrorInvalidHandle);
}

std::uint32_t LastError() { return lastError; }

void SetDefaultTimeoutsForTesting(int connectMs, int receiveMs) {
  testConnectMs = connectMs;
  testReceiveMs = receiveMs;
}

}  // namespace ktv::inet

namespace ktv::inet {

// A null or empty path clears the override. A non-empty one is kept only if its text holds a PEM
// certificate marker, so an unreadable file reads as empty and is refused. Only the path is
// stored, and each secure transfer passes it to libcurl.
bool SetCaFileForTesting(const char* pemPath) {
  const std::string path = pemPath ? pemPath : "";
  if (!path.empty()) {
    std::ifstream file(path);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (text.find("-----BEGIN CERTIFICATE-----") == std::string::npos) return false;
  }
  std::lock_guard<std::mutex> lock(testCaMutex);
  testCaFile = path;
  return true;
}

}  // namespace ktv::inet
