// The busy catalogue (tests/catalogue/busy_catalogue.py) for the tests of
// waiting and asking again: started with its script of answers, and its log
// of the requests it took, with the moment each arrived on its own clock.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/server_process.h"

namespace ktv::test {

inline bool StartBusyCatalogue(ServerProcess& server, const std::string& script) {
  return server.Start(TestsDir() + "/catalogue/busy_catalogue.py",
                      {"--lifetime", "120", "--script", script});
}

struct BusyRequest {
  std::string key;  // "search" or the id asked for
  double at = 0;    // seconds, the server's monotonic clock
  int status = 0;
};

// One entry per request, in the order they arrived.
inline std::vector<BusyRequest> BusyLog(const ServerProcess& server) {
  std::vector<BusyRequest> log;
  const std::string all = HttpGetBody(server.port(), "/__log");
  std::size_t from = 0;
  for (std::size_t nl; (nl = all.find('\n', from)) != std::string::npos; from = nl + 1) {
    const std::string line = all.substr(from, nl - from);
    BusyRequest request;
    const std::size_t key = line.find("\"key\": \"") + 8;
    request.key = line.substr(key, line.find('"', key) - key);
    request.at = std::strtod(line.c_str() + line.find("\"at\": ") + 6, nullptr);
    request.status = std::atoi(line.c_str() + line.find("\"status\": ") + 10);
    log.push_back(request);
  }
  return log;
}

// The requests for one key, in order.
inline std::vector<BusyRequest> BusyLogOf(const std::vector<BusyRequest>& log, const std::string& key) {
  std::vector<BusyRequest> of;
  for (const BusyRequest& request : log) {
    if (request.key == key) of.push_back(request);
  }
  return of;
}

// A wait measured on the server's clock may come out this much short of the
// client's: the two clocks tick apart.
inline constexpr double kClockSlack = 0.02;

}  // namespace ktv::test
