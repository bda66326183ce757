// The benchmarks' in-memory catalogue: BSD sockets on Linux, winsock in the
// Windows build (run under Wine), the few differences kept at the top.
#include "bench/answer_server.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <iterator>
#include <string_view>

namespace ktv::bench {
namespace {

#ifdef _WIN32
using Socket = SOCKET;
// Sockets are kept as std::intptr_t in the class's fields, so this sentinel is converted to and
// from that width wherever it is compared.
const Socket kNoSocket = INVALID_SOCKET;
// On Linux, MSG_NOSIGNAL makes a send to a peer that has gone return an error instead of raising
// SIGPIPE and killing the benchmark. Winsock raises no such signal, so 0 is passed there.
constexpr int kNoSignal = 0;
using Length = int;
void CloseSocket(Socket s) { closesocket(s); }
void ShutSocket(Socket s) { shutdown(s, SD_BOTH); }
// winsock is started once for the process and left running.
bool StartSockets() {
  // The static initialiser runs once, even under concurrent first calls. Its result is kept, so a
  // failed start is never tried again.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}
#else
using Socket = int;
constexpr Socket kNoSocket = -1;
constexpr int kNoSignal = MSG_NOSIGNAL;
using Length = std::size_t;
void CloseSocket(Socket s) { close(s); }
void ShutSocket(Socket s) { shutdown(s, SHUT_RDWR); }
bool StartSockets() { return true; }
#endif

// Turns a socket stored as std::intptr_t back into the platform's own type.
Socket AsSocket(std::intptr_t s) { return static_cast<Socket>(s); }

// send may write fewer bytes than asked, so this loops until all are out. It returns false on an
// error or a zero-byte write, leaving the rest unsent.
bool SendAll(Socket s, const char* data, std::size_t size) {
  while (size > 0) {
    const auto n = send(s, data, static_cast<Length>(size), kNoSignal);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The Content-Length of a request head, 0 without one.
std::size_t BodyLength(const std::string& head) {
  // Only these two spellings are matched; a head using any other case reads as having no body.
  // Spaces are skipped and reading stops at the first non-digit. For example, "Content-Length:
  // 42\r\n" gives 42.
  for (const char* name : {"Content-Length:", "content-length:"}) {
    const std::size_t at = head.find(name);
    if (at == std::string::npos) continue;
    std::size_t n = 0;
    for (std::size_t i = at + std::char_traits<char>::length(name); i < head.size(); ++i) {
      if (head[i] == ' ') continue;
      if (head[i] < '0' || head[i] > '9') break;
      n = n * 10 + static_cast<std::size_t>(head[i] - '0');
    }
    return n;
  }
  return 0;
}

const char* const kTitles[] = {
    "月亮代表我的心", "甜蜜蜜", "晴天", "七里香", "Yesterday Once More", "Hotel California",
    "江南 (Live)", "K歌之王", "Super Star 超级明星", "A-Lin 给我一个理由忘记", "小酒窝 &amp; 林俊杰",
    "Take Me Home, Country Roads"};

}  // namespace

// Ids start at 1001 and titles cycle through kTitles with the row's number appended. Row 0 is id
// 1001, "月亮代表我的心 1"; row 12 wraps back to the same title as "月亮代表我的心 13".
std::string ResultsAnswer(int rows) {
  std::string page =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>KTV 曲库搜索</title></head>\n"
      "<body><div class=\"top\">曲库搜索结果</div>\n<table class=\"list\" width=\"100%\">\n"
      "<tr><th>歌名</th><th>类型</th></tr>\n";
  for (int i = 0; i < rows; ++i) {
    page += "<tr><td><a href=\"/imv.asp?id=" + std::to_string(1001 + i) +
            "\" target=\"_blank\" class=\"link\"><span>";
    page += kTitles[static_cast<std::size_t>(i) % std::size(kTitles)];
    page += " " + std::to_string(i + 1) + "</span></a></td><td>MV</td></tr>\n";
  }
  page += "</table></body></html>\n";
  return page;
}

namespace {
std::string Reply(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}
}  // namespace

AnswerServer::AnswerServer(const std::string& body, std::chrono::milliseconds delay,
                           const std::string& missMarker, const std::string& missBody)
    : reply_(Reply(body)),
      missMarker_(missMarker),
      missReply_(Reply(missBody)),
      delay_(delay),
      listener_(static_cast<std::intptr_t>(kNoSocket)) {
  // On any failure the constructor returns with port_ still 0, so ok() is false and no acceptor
  // runs. A socket already stored in listener_ is closed by the destructor.
  if (!StartSockets()) return;
  const Socket listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener == kNoSocket) return;
  listener_ = static_cast<std::intptr_t>(listener);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname reads back which one it chose.
  addr.sin_port = 0;
  socklen_t length = sizeof addr;
  if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listener, 16) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
    return;
  }
  port_ = ntohs(addr.sin_port);
  acceptor_ = std::thread([this] { Accept(); });
}

AnswerServer::~AnswerServer() {
  // The order matters. Shutting the listener makes a blocked accept return. The acceptor is joined
  // before threads_ is walked, so no thread is appended during the joins. Shutting the open
  // connections then ends each Serve's blocked recv.
  stopping_ = true;
  if (AsSocket(listener_) != kNoSocket) {
    ShutSocket(AsSocket(listener_));
    CloseSocket(AsSocket(listener_));
  }
  if (acceptor_.joinable()) acceptor_.join();
  {
    const std::lock_guard<std::mutex> hold(lock_);
    for (const std::intptr_t s : open_) ShutSocket(AsSocket(s));
  }
  for (std::thread& t : threads_) t.join();
}

std::string AnswerServer::baseUrl() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

void AnswerServer::Accept() {
  while (!stopping_) {
    const Socket s = accept(AsSocket(listener_), nullptr, nullptr);
    if (s == kNoSocket) return;
    // The reply goes out in one send; with Nagle off its last segment is not
    // held back waiting for the client's delayed ACK.
    int one = 1;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
    // Checking stopping_ under the lock means the destructor either finds this socket in open_ or
    // Accept closes it here.
    const std::lock_guard<std::mutex> hold(lock_);
    if (stopping_) {
      CloseSocket(s);
      return;
    }
    open_.push_back(static_cast<std::intptr_t>(s));
    threads_.emplace_back([this, s] { Serve(static_cast<std::intptr_t>(s)); });
  }
}

void AnswerServer::Serve(std::intptr_t socket) {
  const Socket s = AsSocket(socket);
  std::string pending;
  char buffer[16384];
  auto receive = [&] {
    const auto n = recv(s, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    pending.append(buffer, static_cast<std::size_t>(n));
    return true;
  };
  for (;;) {
    std::size_t end;
    bool open = true;
    while (open && (end = pending.find("\r\n\r\n")) == std::string::npos) open = receive();
    if (!open) break;
    // The request's full size is the head plus the four-byte blank line plus the body. For
    // example, a head ending at 100 with Content-Length 10 gives 114. Bytes past that stay in
    // pending as the next request.
    const std::size_t whole = end + 4 + BodyLength(pending.substr(0, end));
    while (open && pending.size() < whole) open = receive();
    if (!open) break;
    const std::string_view request = std::string_view(pending).substr(0, whole);
    const bool miss = !missMarker_.empty() && request.find(missMarker_) != std::string_view::npos;
    pending.erase(0, whole);
    ++requests_;
    // The delay runs on this connection's own thread, so requests on one connection are answered
    // in order, each waiting its turn.
    if (delay_.count() > 0) std::this_thread::sleep_for(delay_);
    const std::string& reply = miss ? missReply_ : reply_;
    if (!SendAll(s, reply.data(), reply.size())) break;
  }
  // The socket is removed from open_ under the lock before closing, so the destructor only shuts
  // connections still being served.
  const std::lock_guard<std::mutex> hold(lock_);
  std::erase(open_, socket);
  CloseSocket(s);
}

}  // namespace ktv::bench
