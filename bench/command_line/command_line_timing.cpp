// Whole-process timing of command lines taken in turn, round after round
// (A B A B ...), each against the last one given, the baseline, so that a
// drifting machine moves both sides of every ratio alike. With --rows, an
// in-memory catalogue (bench/answer_server.*) answers every request with a
// results page of that many rows; "{url}" in a command is its base URL.
//   command_line_timing [--rows N] [--runs R] COMMAND... BASELINE
// Each command runs under /bin/sh -c; wall time is from the spawn to the
// reaping, CPU time the kernel's user + system for the shell and what it ran.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/answer_server.h"

extern char** environ;

namespace {

struct Run {
  double wallMs = 0;
  double cpuMs = 0;
  int status = 0;
};

Run RunOnce(const std::string& command) {
  Run run;
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
    run.status = -1;
    return run;
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                   .count();
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string WithUrl(std::string command, const std::string& url) {
  for (std::size_t at; (at = command.find("{url}")) != std::string::npos;) {
    command.replace(at, 5, url);
  }
  return command;
}

}  // namespace

int main(int argc, char** argv) {
  int rows = -1;
  int runs = 100;
  std::vector<std::string> commands;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--rows" && i + 1 < argc) {
      rows = std::atoi(argv[++i]);
    } else if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      commands.push_back(arg);
    }
  }
  if (commands.size() < 2) {
    std::fprintf(stderr, "usage: %s [--rows N] [--runs R] COMMAND... BASELINE\n", argv[0]);
    return 2;
  }
  std::unique_ptr<ktv::bench::AnswerServer> server;
  if (rows >= 0) {
    server = std::make_unique<ktv::bench::AnswerServer>(ktv::bench::ResultsAnswer(rows));
    if (!server->ok()) {
      std::fprintf(stderr, "the answer server did not start\n");
      return 1;
    }
    for (std::string& command : commands) command = WithUrl(command, server->baseUrl());
  }

  const std::size_t n = commands.size();
  std::vector<std::vector<Run>> taken(n);
  // One round not counted: the page cache and the server's first connection.
  for (int round = -1; round < runs; ++round) {
    for (std::size_t c = 0; c < n; ++c) {
      const Run run = RunOnce(commands[c]);
      if (run.status != 0) {
        std::fprintf(stderr, "exit status %d from: %s\n", run.status, commands[c].c_str());
        return 1;
      }
      if (round >= 0) taken[c].push_back(run);
    }
  }

  const std::vector<Run>& base = taken[n - 1];
  std::vector<double> baseWall, baseCpu;
  for (const Run& r : base) {
    baseWall.push_back(r.wallMs);
    baseCpu.push_back(r.cpuMs);
  }
  std::printf("%-10s %9s %9s %12s %11s  %s\n", "", "wall ms", "cpu ms", "wall ratio",
              "cpu ratio", "command");
  for (std::size_t c = 0; c < n; ++c) {
    std::vector<double> wall, cpu, wallRatio, cpuRatio;
    for (std::size_t r = 0; r < taken[c].size(); ++r) {
      wall.push_back(taken[c][r].wallMs);
      cpu.push_back(taken[c][r].cpuMs);
      wallRatio.push_back(taken[c][r].wallMs / base[r].wallMs);
      // CPU accounting comes in clock ticks on some kernels; a zero is kept out.
      if (base[r].cpuMs > 0) cpuRatio.push_back(taken[c][r].cpuMs / base[r].cpuMs);
    }
    std::printf("%-10s %9.2f %9.2f %11.2fx %10.2fx  %s\n", c + 1 == n ? "baseline" : "",
                Median(wall), Median(cpu), Median(wallRatio), Median(cpuRatio),
                commands[c].c_str());
  }
  std::printf("(medians of %d rounds; ratios are medians of the per-round ratios)\n", runs);
  return 0;
}
