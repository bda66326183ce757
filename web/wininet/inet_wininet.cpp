// The transport on Windows: each call goes straight to WinINet's ANSI form.
#include <windows.h>
#include <wininet.h>

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>

#include "web/inet.h"

namespace ktv::inet {
namespace {

std::atomic<int> testConnectMs{0};
std::atomic<int> testReceiveMs{0};

HINTERNET H(Handle h) { return static_cast<HINTERNET>(h); }

void SetTimeout(HINTERNET h, DWORD option, int ms) {
  DWORD value = static_cast<DWORD>(ms);
  ::InternetSetOptionA(h, option, &value, sizeof value);
}

int ReceiveTimeoutMs() {
  const int ms = testReceiveMs.load();
  return ms > 0 ? ms : kReceiveTimeoutMs;
}

// Wine ends a wait that ran into the receive time-out with "connection
// aborted"; Windows says "timed out". A blocked call that failed so after
// the whole time-out is reported the way Windows reports it.
template <typename Call>
BOOL TimedCall(Call call) {
  const auto start = std::chrono::steady_clock::now();
  const BOOL ok = call();
  if (!ok && GetLastError() == ERROR_INTERNET_CONNECTION_ABORTED &&
      std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(ReceiveTimeoutMs())) {
    SetLastError(ERROR_INTERNET_TIMEOUT);
  }
  return ok;
}

// Every handle gets explicit time-outs: Wine's defaults never end a wait.
void SetTimeouts(HINTERNET h) {
  const int connectMs = testConnectMs.load();
  const int receiveMs = testReceiveMs.load();
  SetTimeout(h, INTERNET_OPTION_CONNECT_TIMEOUT, connectMs > 0 ? connectMs : kConnectTimeoutMs);
  SetTimeout(h, INTERNET_OPTION_SEND_TIMEOUT, receiveMs > 0 ? receiveMs : kSendTimeoutMs);
  SetTimeout(h, INTERNET_OPTION_RECEIVE_TIMEOUT, ReceiveTimeoutMs());
}

// WinINet takes an answer that does not open with a status line for
// HTTP/0.9: the whole of it a body, under a status line of its own making
// and no header at all. No catalogue or proxy answers so; libcurl refuses
// such an answer, and so does the tool, as a connection that broke off.
bool StatusLineMadeUp(HINTERNET request) {
  char raw[64];
  DWORD length = sizeof raw;
  if (!::HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, raw, &length, nullptr)) {
    return false;  // larger than a made-up block, or none
  }
  const std::string_view headers(raw, length);
  return headers.substr(0, 9) == "HTTP/0.9 " || headers == "HTTP/1.0 200 OK\r\n\r\n";
}

}  // namespace

Handle InternetOpenA(const char* agent, std::uint32_t accessType, const char* proxy,
                     const char* proxyBypass, std::uint32_t flags) {
  HINTERNET h = ::InternetOpenA(agent, accessType, proxy, proxyBypass, flags);
  if (h) SetTimeouts(h);  // handles opened under this one take them over
  return h;
}

Handle InternetConnectA(Handle internet, const char* host, int port, const char* userName,
                        const char* password, std::uint32_t service, std::uint32_t flags,
                        std::uintptr_t context) {
  return ::InternetConnectA(H(internet), host, static_cast<INTERNET_PORT>(port), userName,
                            password, service, flags, context);
}

Handle HttpOpenRequestA(Handle connection, const char* verb, const char* path,
                        const char* version, const char* referrer, const char** acceptTypes,
                        std::uint32_t flags, std::uintptr_t context) {
  HINTERNET h = ::HttpOpenRequestA(H(connection), verb, path, version, referrer, acceptTypes,
                                   flags, context);
  if (h) SetTimeouts(h);  // Wine takes the receive time-out from the request handle only
  return h;
}

bool InternetSetOptionA(Handle handle, std::uint32_t option, const void* buffer,
                        std::uint32_t length) {
  return ::InternetSetOptionA(H(handle), option, const_cast<void*>(buffer), length) != FALSE;
}

bool HttpSendRequestA(Handle request, const char* headers, std::uint32_t headersLength,
                      const void* body, std::uint32_t bodyLength) {
  const auto send = [&] {
    return TimedCall([&] {
      return ::HttpSendRequestA(H(request), headers, headersLength, const_cast<void*>(body),
                                bodyLength);
    });
  };
  bool sent = send() != FALSE;
  // A kept-alive connection the server has closed since fails at once as
  // "aborted". Windows and libcurl then send once more on a new connection;
  // Wine does not always, and a catalogue that went away would read as a
  // broken connection instead of a refused one.
  if (!sent && GetLastError() == ERROR_INTERNET_CONNECTION_ABORTED) sent = send() != FALSE;
  if (!sent) return false;
  if (StatusLineMadeUp(H(request))) {
    SetLastError(ERROR_INTERNET_CONNECTION_ABORTED);
    return false;
  }
  return true;
}

bool InternetReadFile(Handle request, void* buffer, std::uint32_t toRead, std::uint32_t* read) {
  DWORD got = 0;
  const BOOL ok = TimedCall([&] { return ::InternetReadFile(H(request), buffer, toRead, &got); });
  if (read) *read = got;
  return ok != FALSE;
}

bool HttpQueryInfoA(Handle request, std::uint32_t infoLevel, void* buffer,
                    std::uint32_t* length, std::uint32_t* index) {
  DWORD len = length ? *length : 0;
  DWORD idx = index ? *index : 0;
  BOOL ok = ::HttpQueryInfoA(H(request), infoLevel, buffer, &len, index ? &idx : nullptr);
  if (length) *length = len;
  if (index) *index = idx;
  return ok != FALSE;
}

bool InternetCloseHandle(Handle handle) { return ::InternetCloseHandle(H(handle)) != FALSE; }

std::uint32_t LastError() { return ::GetLastError(); }

void SetDefaultTimeoutsForTesting(int connectMs, int receiveMs) {
  testConnectMs = connectMs;
  testReceiveMs = receiveMs;
}

}  // namespace ktv::inet
