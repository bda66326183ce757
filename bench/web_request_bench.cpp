// WebRequest against a plain libcurl fetch of the same loopback page, in the
// same run: a 200 KB and a 10 MB body. The ratio of the two is the figure.
// And a search's 12 KB answer from the in-memory catalogue, beside one easy
// handle reused for every fetch.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "bench/answer_server.h"
#include "web/web_request.h"

namespace {

// A minimal keep-alive HTTP/1.1 server on 127.0.0.1: "/<n>" answers n bytes.
class LoopbackServer {
 public:
  LoopbackServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listener_, 64) != 0) {
      return;
    }
    socklen_t len = sizeof addr;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    for (std::size_t i = 0; i < body_.size(); ++i) body_[i] = static_cast<char>('a' + i % 26);
    std::thread([this] { Accept(); }).detach();
  }
  int port() const { return port_; }

 private:
  void Accept() {
    for (;;) {
      int fd = accept(listener_, nullptr, nullptr);
      if (fd < 0) return;
      std::thread([this, fd] { Serve(fd); }).detach();
    }
  }
  void Serve(int fd) {
    std::string pending;
    char buf[16384];
    for (;;) {
      std::size_t end;
      while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) {
          close(fd);
          return;
        }
        pending.append(buf, static_cast<std::size_t>(n));
      }
      std::size_t bodyLength = 0;
      if (auto cl = pending.find("Content-Length: "); cl != std::string::npos && cl < end) {
        bodyLength = std::stoul(pending.substr(cl + 16));
      }
      while (pending.size() < end + 4 + bodyLength) {
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) {
          close(fd);
          return;
        }
        pending.append(buf, static_cast<std::size_t>(n));
      }
      auto slash = pending.find('/');
      std::size_t size = std::min<std::size_t>(std::stoul(pending.substr(slash + 1)), body_.size());
      pending.erase(0, end + 4 + bodyLength);
      std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n";
      if (!SendAll(fd, head.data(), head.size()) || !SendAll(fd, body_.data(), size)) {
        close(fd);
        return;
      }
    }
  }
  static bool SendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
      ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
      if (n <= 0) return false;
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

  int listener_ = -1;
  int port_ = 0;
  std::string body_ = std::string(10 * 1024 * 1024, '\0');
};

LoopbackServer& Server() {
  static LoopbackServer* server = new LoopbackServer();
  return *server;
}

std::string PageUrl(std::int64_t size) {
  return "http://127.0.0.1:" + std::to_string(Server().port()) + "/" + std::to_string(size);
}

void BM_WebRequest(benchmark::State& state) {
  const ktv::Text url(PageUrl(state.range(0)));
  for (auto _ : state) {
    ktv::Bytes body = ktv::WebRequest(url);
    if (body.size() != static_cast<std::size_t>(state.range(0))) state.SkipWithError("short body");
    benchmark::DoNotOptimize(body);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The body pre-sized from Content-Length once the headers are in, then filled.
struct Body {
  CURL* easy = nullptr;
  std::string bytes;
  bool sized = false;
};

std::size_t Append(char* data, std::size_t size, std::size_t count, void* out) {
  auto* body = static_cast<Body*>(out);
  if (!body->sized) {
    body->sized = true;
    curl_off_t length = -1;
    if (curl_easy_getinfo(body->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
        length > 0) {
      body->bytes.reserve(static_cast<std::size_t>(length));
    }
  }
  body->bytes.append(data, size * count);
  return size * count;
}

// A fresh easy handle per fetch with the connection kept in a share object
// between fetches, and the body sized once from Content-Length: what the
// transport did before it kept its handles per thread. So neither side pays
// a new connection per fetch or regrows its buffer.
void BM_RawCurl(benchmark::State& state) {
  const std::string url = PageUrl(state.range(0));
  CURLSH* share = curl_share_init();
  curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
  for (auto _ : state) {
    Body body;
    body.easy = curl_easy_init();
    curl_easy_setopt(body.easy, CURLOPT_SHARE, share);
    curl_easy_setopt(body.easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(body.easy, CURLOPT_WRITEFUNCTION, &Append);
    curl_easy_setopt(body.easy, CURLOPT_WRITEDATA, &body);
    curl_easy_perform(body.easy);
    curl_easy_cleanup(body.easy);
    if (body.bytes.size() != static_cast<std::size_t>(state.range(0))) {
      state.SkipWithError("short body");
    }
    benchmark::DoNotOptimize(body.bytes);
  }
  curl_share_cleanup(share);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// A search's answer (100 rows, about 12 KB) from the in-memory catalogue,
// which answers in one send with Nagle off, so the fetch is not held up by
// delayed acknowledgements and its own cost shows.
const ktv::bench::AnswerServer& Catalogue() {
  static auto* server = new ktv::bench::AnswerServer(ktv::bench::ResultsAnswer(100));
  return *server;
}

// The floor of a small request: one easy handle reused for every fetch, its
// connection kept, the body sized from Content-Length.
void BM_SmallAnswer_RawCurlReused(benchmark::State& state) {
  const std::string url = Catalogue().baseUrl() + "/isearch.asp";
  Body body;
  body.easy = curl_easy_init();
  curl_easy_setopt(body.easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(body.easy, CURLOPT_WRITEFUNCTION, &Append);
  curl_easy_setopt(body.easy, CURLOPT_WRITEDATA, &body);
  for (auto _ : state) {
    body.bytes = std::string();
    body.sized = false;
    curl_easy_perform(body.easy);
    if (body.bytes.empty()) state.SkipWithError("no body");
    benchmark::DoNotOptimize(body.bytes);
  }
  curl_easy_cleanup(body.easy);
}

void BM_SmallAnswer_WebRequest(benchmark::State& state) {
  const ktv::Text url(Catalogue().baseUrl() + "/isearch.asp");
  for (auto _ : state) {
    ktv::Bytes body = ktv::WebRequest(url);
    if (body.empty()) state.SkipWithError("no body");
    benchmark::DoNotOptimize(body);
  }
}

constexpr std::int64_t k200K = 200 * 1024;
constexpr std::int64_t k10M = 10 * 1024 * 1024;

BENCHMARK(BM_SmallAnswer_RawCurlReused)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SmallAnswer_WebRequest)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RawCurl)->Arg(k200K)->Arg(k10M)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_WebRequest)->Arg(k200K)->Arg(k10M)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
