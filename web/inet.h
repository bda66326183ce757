// The HTTP transport, shaped like WinINet's synchronous ANSI calls and written
// in core types. Windows forwards each call to WinINet (inet_wininet.cpp);
// Linux has a layer of its own over libcurl that answers the way WinINet
// does (curl/).
//
// Handles are opaque; a null handle means failure. Closing a handle also ends
// what was opened under it only in the sense WinINet gives: close the request,
// then the connection, then the internet handle.
#pragma once

#include <cstdint>

namespace ktv::inet {

using Handle = void*;

// Access types of InternetOpenA.
constexpr std::uint32_t kOpenTypePreconfig = 0;
constexpr std::uint32_t kOpenTypeDirect = 1;
constexpr std::uint32_t kOpenTypeProxy = 3;

// Service of InternetConnectA.
constexpr std::uint32_t kServiceHttp = 3;

// Request flags of HttpOpenRequestA.
constexpr std::uint32_t kFlagReload = 0x80000000u;
constexpr std::uint32_t kFlagNeedFile = 0x00000010u;
constexpr std::uint32_t kFlagNoCookies = 0x00080000u;
constexpr std::uint32_t kFlagNoAutoRedirect = 0x00200000u;
constexpr std::uint32_t kFlagSecure = 0x00800000u;
constexpr std::uint32_t kFlagIgnoreRedirectToHttps = 0x00004000u;

// Options of InternetSetOptionA.
constexpr std::uint32_t kOptionConnectTimeout = 2;  // milliseconds, 32-bit
constexpr std::uint32_t kOptionSendTimeout = 5;     // milliseconds, 32-bit
constexpr std::uint32_t kOptionReceiveTimeout = 6;  // milliseconds, 32-bit

// The time-outs every handle gets unless a test sets its own: shorter than
// WinINet's documented defaults (connect 60 s, send and receive 30 s) for the
// connection, the same for the transfer, and set explicitly on both builds,
// because Wine's own default never ends a wait for a silent server.
constexpr int kConnectTimeoutMs = 15000;
constexpr int kSendTimeoutMs = 30000;
constexpr int kReceiveTimeoutMs = 30000;
constexpr std::uint32_t kOptionSecurityFlags = 31;  // 32-bit flags below

// Security flags.
constexpr std::uint32_t kSecurityIgnoreRevocation = 0x00000080u;
constexpr std::uint32_t kSecurityIgnoreUnknownCa = 0x00000100u;
constexpr std::uint32_t kSecurityIgnoreWrongUsage = 0x00000200u;
constexpr std::uint32_t kSecurityIgnoreCertCnInvalid = 0x00001000u;
constexpr std::uint32_t kSecurityIgnoreCertDateInvalid = 0x00002000u;
constexpr std::uint32_t kSecurityIgnoreRedirectToHttps = 0x00004000u;
constexpr std::uint32_t kSecurityIgnoreRedirectToHttp = 0x00008000u;
constexpr std::uint32_t kSecurityIgnoreWeakSignature = 0x00010000u;

// Info level of HttpQueryInfoA: status line and header lines, each ended by
// CR LF, then an empty line.
constexpr std::uint32_t kQueryRawHeadersCrlf = 22;

// headersLength of HttpSendRequestA: the header text runs to its zero byte.
constexpr std::uint32_t kLengthToZero = 0xFFFFFFFFu;

// Error codes of LastError() (Win32 values).
constexpr std::uint32_t kErrorInvalidHandle = 6;
constexpr std::uint32_t kErrorNotEnoughMemory = 8;
constexpr std::uint32_t kErrorInvalidParameter = 87;
constexpr std::uint32_t kErrorInsufficientBuffer = 122;
constexpr std::uint32_t kErrorInternetTimeout = 12002;
constexpr std::uint32_t kErrorInternetNameNotResolved = 12007;
constexpr std::uint32_t kErrorInternetInvalidOption = 12009;
constexpr std::uint32_t kErrorInternetOperationCancelled = 12017;
constexpr std::uint32_t kErrorInternetIncorrectHandleType = 12018;
constexpr std::uint32_t kErrorInternetIncorrectHandleState = 12019;
constexpr std::uint32_t kErrorInternetCannotConnect = 12029;
constexpr std::uint32_t kErrorInternetConnectionAborted = 12030;
constexpr std::uint32_t kErrorInternetSecCertDateInvalid = 12037;
constexpr std::uint32_t kErrorInternetSecCertCnInvalid = 12038;
constexpr std::uint32_t kErrorInternetInvalidCa = 12045;
constexpr std::uint32_t kErrorInternetSecCertError = 12055;
constexpr std::uint32_t kErrorHttpHeaderNotFound = 12150;
constexpr std::uint32_t kErrorHttpRedirectFailed = 12156;
constexpr std::uint32_t kErrorInternetSecurityChannelError = 12157;
constexpr std::uint32_t kErrorInternetSecCertRevoked = 12170;
constexpr std::uint32_t kErrorInternetSecCertNoRev = 12056;
constexpr std::uint32_t kErrorInternetSecCertRevFailed = 12057;

// Null pointers stand for WinINet's "none" (no proxy text, no bypass text,
// no referrer, no accept types, no header text).
Handle InternetOpenA(const char* agent, std::uint32_t accessType, const char* proxy,
                     const char* proxyBypass, std::uint32_t flags);
Handle InternetConnectA(Handle internet, const char* host, int port, const char* userName,
                        const char* password, std::uint32_t service, std::uint32_t flags,
                        std::uintptr_t context);
Handle HttpOpenRequestA(Handle connection, const char* verb, const char* path,
                        const char* version, const char* referrer, const char** acceptTypes,
                        std::uint32_t flags, std::uintptr_t context);
bool InternetSetOptionA(Handle handle, std::uint32_t option, const void* buffer,
                        std::uint32_t length);
// Sends the request and waits for the response headers.
bool HttpSendRequestA(Handle request, const char* headers, std::uint32_t headersLength,
                      const void* body, std::uint32_t bodyLength);
// Up to `toRead` bytes of the body; *read == 0 with true marks its end.
bool InternetReadFile(Handle request, void* buffer, std::uint32_t toRead, std::uint32_t* read);
// On success writes the block and a zero byte and sets *length to the bytes
// written without the zero. When the buffer is too small it fails with
// kErrorInsufficientBuffer and sets *length to the size it needs.
bool HttpQueryInfoA(Handle request, std::uint32_t infoLevel, void* buffer,
                    std::uint32_t* length, std::uint32_t* index);
bool InternetCloseHandle(Handle handle);

// The error of the last failed call on this thread.
std::uint32_t LastError();

// Connect and receive time-outs given to every internet handle opened from
// now on (milliseconds; 0 or less restores the defaults above). Tests
// shorten them; the program never calls this.
void SetDefaultTimeoutsForTesting(int connectMs, int receiveMs);

// The root certificate of a PEM file (a path the program can open) becomes
// trusted for the requests made from now on, so tests can reach servers
// signed by a root of their own; nullptr or "" undoes it. Linux: the layer's
// CA file, in place of the system's roots. Windows: the certificate is added
// to the user's root store, beside the system's roots, and taken out again
// (under Wine silently; Windows would ask the user first).
// False when the file holds no certificate or the store refused it. The
// program never calls this.
bool SetCaFileForTesting(const char* pemPath);

// Owns one handle and closes it once.
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(Handle h) : h_(h) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : h_(other.h_) { other.h_ = nullptr; }
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      reset();
      h_ = other.h_;
      other.h_ = nullptr;
    }
    return *this;
  }
  ~UniqueHandle() { reset(); }

  Handle get() const { return h_; }
  // Gives the handle up without closing it (it was closed elsewhere).
  Handle release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }
  explicit operator bool() const { return h_ != nullptr; }
  void reset() {
    if (h_) InternetCloseHandle(h_);
    h_ = nullptr;
  }

 private:
  Handle h_ = nullptr;
};

}  // namespace ktv::inet
