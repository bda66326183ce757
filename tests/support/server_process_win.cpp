// ServerProcess under Windows (Wine): CreateProcess of the Python server,
// stopped through /__quit.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdlib>

#include "tests/support/server_process.h"

namespace ktv::test {
namespace {

// Arguments are ASCII paths and words; quote the way CommandLineToArgvW splits.
std::string Quote(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string out = "\"";
  int slashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    if (c == '"') out.append(static_cast<std::size_t>(slashes * 2 + 1), '\\');
    else out.append(static_cast<std::size_t>(slashes), '\\');
    slashes = 0;
    out += c;
  }
  out.append(static_cast<std::size_t>(slashes * 2), '\\');
  return out + "\"";
}

std::wstring Widen(const std::string& s) {
  std::wstring w;
  for (unsigned char c : s) w += static_cast<wchar_t>(c);
  return w;
}

std::string PythonPath() {
  if (const char* env = std::getenv("KTV_PYTHON"); env && *env) return env;
  return "/usr/bin/python3";
}

constexpr std::intptr_t kUnixChild = -1;

struct WinsockInit {
  WinsockInit() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  }
};

}  // namespace

std::string HostPath(const std::string& unixPath) {
  if (unixPath.empty() || unixPath[0] != '/') return unixPath;
  std::string out = "Z:";
  for (char c : unixPath) out += c == '/' ? '\\' : c;
  return out;
}

bool UnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::string TempPath(const std::string& stem) {
  static std::atomic<int> counter{0};
  auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  return "/tmp/" + stem + "-w" + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(counter++) + "-" + std::to_string(now % 1000000007);
}

bool ServerProcess::Spawn(const std::vector<std::string>& argv) {
  // Wine runs a Unix executable named by its Unix path natively. The child
  // would inherit Wine's Unix descriptors (the test's output pipe among them),
  // so a short bootstrap points 0-2 at /dev/null and closes the rest first.
  // Even so the wineserver keeps ctest's pipe open while the child lives,
  // which is why Stop() must make the server quit rather than rely on its
  // lifetime.
  std::string cmd = Quote(PythonPath()) + " -c " +
                    Quote("import os,sys;n=os.open('/dev/null',os.O_RDWR);"
                          "[os.dup2(n,i) for i in (0,1,2)];os.closerange(3,65536);"
                          "os.execv(sys.executable,[sys.executable]+sys.argv[1:])");
  for (const auto& a : argv) cmd += " " + Quote(a);
  std::wstring wcmd = Widen(cmd);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  BOOL ok = CreateProcessW(nullptr, wcmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                           &si, &pi);
  if (!ok) return false;
  // Wine hands back no usable process handle for a Unix child.
  if (pi.hThread) CloseHandle(pi.hThread);
  child_ = pi.hProcess ? reinterpret_cast<std::intptr_t>(pi.hProcess) : kUnixChild;
  return true;
}

// Under Wine the handle of a Unix child is signalled as soon as it has been
// handed over, so it says nothing about the server: its port does.
bool ServerProcess::Running() { return child_ != 0; }

bool ServerProcess::WaitExit(int timeoutMs) {
  if (child_ == 0) return true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (port_ > 0 && PortOpen(port_)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Sleep(20);
  }
  if (child_ != kUnixChild) CloseHandle(reinterpret_cast<HANDLE>(child_));
  child_ = 0;
  return true;
}

// Best effort: Wine cannot end a Unix child; its --lifetime ends it.
void ServerProcess::Kill() {
  if (child_ != 0 && child_ != kUnixChild) TerminateProcess(reinterpret_cast<HANDLE>(child_), 1);
}

bool PortOpen(int port) {
  static WinsockInit init;
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<u_short>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool open = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  closesocket(s);
  return open;
}

std::string RawExchange(int port, const std::string& request, int timeoutMs) {
  static WinsockInit init;
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return {};
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<u_short>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string reply;
  if (connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    std::size_t sent = 0;
    while (sent < request.size()) {
      int n = send(s, request.data() + sent, static_cast<int>(request.size() - sent), 0);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buf[8192];
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                      deadline - std::chrono::steady_clock::now())
                      .count();
      if (left <= 0) break;
      WSAPOLLFD p{};
      p.fd = s;
      p.events = POLLRDNORM;
      if (WSAPoll(&p, 1, static_cast<INT>(left)) <= 0) break;
      int n = recv(s, buf, sizeof buf, 0);
      if (n <= 0) break;
      reply.append(buf, static_cast<std::size_t>(n));
    }
  }
  closesocket(s);
  return reply;
}

}  // namespace ktv::test
