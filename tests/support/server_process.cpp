/*
 * Runs a Python server as a child process, learns its port from a file the server writes, and ends
 * it again. Start always calls Stop first, so one ServerProcess can be started again. Stop asks
 * the server to quit over HTTP, kills it only if that fails, and deletes the port file.
 */
#include "tests/support/server_process.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace ktv::test {

std::string TestsDir() {
  // A set, non-empty KTV_TESTS_DIR wins over the compiled-in path.
  if (const char* env = std::getenv("KTV_TESTS_DIR"); env && *env) return env;
  // This file lives in tests/support; CMake compiles it by absolute path.
  std::string file = __FILE__;
  // Two cuts drop the file name and then the support folder, so
  // /src/tests/support/server_process.cpp becomes /src/tests.
  for (int i = 0; i < 2; ++i) {
    auto cut = file.find_last_of("/\\");
    // A path with no separator has no folder to cut, so the current directory stands in.
    if (cut == std::string::npos) return ".";
    file.resize(cut);
  }
  return file;
}

std::string ServerProcess::baseUrl() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

ServerProcess::~ServerProcess() { Stop(); }

bool ServerProcess::Start(const std::string& script, const std::vector<std::string>& args) {
  Stop();
  portFile_ = TempPath("ktv-port");
  // Port 0 lets the server take any free port; the port file is the only way to learn which one it
  // took.
  std::vector<std::string> argv = {script, "--port", "0", "--port-file", portFile_};
  argv.insert(argv.end(), args.begin(), args.end());
  if (!Spawn(argv)) return false;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(HostPath(portFile_));
    int port = 0;
    // A missing or still empty file fails the read, so the loop polls every 20 ms until the
    // deadline.
    if (in >> port && port > 0) {
      port_ = port;
      return true;
    }
    // A child that has exited will never write the port, so waiting longer is pointless.
    if (!Running()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Stop();
  return false;
}

void ServerProcess::Stop() {
  if (child_ != 0) {
    // The quit request needs a known port; a server stopped before Start read its port can only be
    // killed.
    if (port_ > 0) RawExchange(port_, "GET /__quit HTTP/1.0\r\n\r\n", 2000);
    if (!WaitExit(3000)) {
      Kill();
      WaitExit(3000);
    }
    child_ = 0;
  }
  port_ = 0;
  if (!portFile_.empty()) {
    std::remove(HostPath(portFile_).c_str());
    portFile_.clear();
  }
}

std::string HttpGetBody(int port, const std::string& path, int timeoutMs) {
  std::string reply = RawExchange(
      port, "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n", timeoutMs);
  // The body starts after the first blank line; a reply without one yields an empty string.
  auto end = reply.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : reply.substr(end + 4);
}

}  // namespace ktv::test
