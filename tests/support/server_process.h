// Loopback test servers run as child processes.
//
// Convention for every server script started through ServerProcess:
//   python3 <script> --port 0 --port-file <file> [--lifetime <seconds>] <args...>
// - binds 127.0.0.1 on --port (0: any free port) and, once listening, writes the
//   port number (decimal, then a newline) to --port-file, written to a temporary
//   name and renamed, so a reader never sees half a number;
// - answers "GET /__quit" (plain HTTP, even when it otherwise speaks TLS) by
//   replying and exiting at once. This is how Stop() ends it; under Wine it is
//   the only way, and ctest waits for a server left running;
// - exits by itself after --lifetime seconds (default 300), so nothing is left
//   running even where the parent cannot kill it (a Unix child of a Wine
//   process).
// Paths handed to a script are Unix paths, also in the Windows build under
// Wine: the script itself runs natively.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ktv::test {

// Directory of the tests/ folder (env KTV_TESTS_DIR set by ctest, else the
// folder this file was compiled from). A Unix path in both builds.
std::string TestsDir();

// A Unix path as the test program can open it: unchanged on Linux, through
// Wine's Z: drive in the Windows build.
std::string HostPath(const std::string& unixPath);

// True in the Windows build when it runs under Wine, whose WinINet differs
// from Windows' in a few documented places.
bool UnderWine();

// A fresh, unused Unix path in the temporary directory (nothing is created).
std::string TempPath(const std::string& stem);

// A Python server script run as a child process on 127.0.0.1.
class ServerProcess {
 public:
  ServerProcess() = default;
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  ~ServerProcess();  // Stop()

  // Runs: python3 <script> --port 0 --port-file <tmpfile> <args...>; waits
  // (<= 15 s) until the port file holds the port. Returns false on failure
  // (the child, if any, is stopped again).
  bool Start(const std::string& script, const std::vector<std::string>& args = {});
  int port() const { return port_; }
  std::string baseUrl() const;  // "http://127.0.0.1:<port>"
  // Asks the server to quit (GET /__quit), waits up to a few seconds, then
  // kills it. Safe to call more than once.
  void Stop();

 private:
  bool Spawn(const std::vector<std::string>& argv);  // platform part
  bool Running();                                     // platform part
  bool WaitExit(int timeoutMs);                       // platform part
  void Kill();                                        // platform part

  int port_ = 0;
  std::string portFile_;
  std::intptr_t child_ = 0;  // pid on Linux, process HANDLE on Windows; 0: none
};

// Sends `request` to 127.0.0.1:port over a fresh TCP connection and returns
// everything the server sent back until it closed the connection (or until
// timeoutMs passed). Empty on connection failure.
std::string RawExchange(int port, const std::string& request, int timeoutMs = 5000);

// True when something accepts connections on 127.0.0.1:port.
bool PortOpen(int port);

// Plain HTTP/1.0 GET through RawExchange; returns the body only ("" on failure).
std::string HttpGetBody(int port, const std::string& path, int timeoutMs = 5000);

}  // namespace ktv::test
