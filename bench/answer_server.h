// The benchmarks' catalogue: a keep-alive HTTP/1.1 server on 127.0.0.1 that
// answers every request from one prepared buffer, and the results page it
// serves. It does no work per request beyond reading the request, so a fetch
// from it costs what the transfer costs and no more.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ktv::bench {

// A results page as the catalogue writes it (UTF-8, quoted attributes) with
// `rows` rows, a mix of Chinese, ASCII and mixed titles.
std::string ResultsAnswer(int rows);

class AnswerServer {
 public:
  // Listens on a free port; every request (any method, path and body) gets
  // 200 with `body`, Content-Length set, the connection kept open; each
  // answer `delay` after its request, as a distant catalogue would.
  // A request whose bytes hold `missMarker` (when not empty) gets `missBody`
  // instead: a catalogue that has some titles and not others.
  explicit AnswerServer(const std::string& body,
                        std::chrono::milliseconds delay = std::chrono::milliseconds(0),
                        const std::string& missMarker = {}, const std::string& missBody = {});
  ~AnswerServer();  // closes every socket and joins every thread
  AnswerServer(const AnswerServer&) = delete;
  AnswerServer& operator=(const AnswerServer&) = delete;

  bool ok() const { return port_ != 0; }
  int port() const { return port_; }
  std::string baseUrl() const;  // "http://127.0.0.1:<port>"
  long requests() const { return requests_.load(); }

 private:
  void Accept();
  void Serve(std::intptr_t socket);

  std::string reply_;  // status line, headers and body, sent in one call
  std::string missMarker_;
  std::string missReply_;
  std::chrono::milliseconds delay_;
  std::intptr_t listener_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<long> requests_{0};
  std::mutex lock_;
  std::vector<std::intptr_t> open_;  // connections being served
  std::vector<std::thread> threads_;
  std::thread acceptor_;
};

}  // namespace ktv::bench
