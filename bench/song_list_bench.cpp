// A song list of 100 titles searched from the command line against an
// in-memory catalogue that answers each request 50 ms late, beside the ideal:
// 100 titles, four at a time, 50 ms each, is 1.25 s of waiting and nothing
// else. "ratio" is the list's time over that ideal. A second list has half
// its titles found only in a forgiving form.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/catalogue/catalogue.h"
#include "app/start/command_line.h"
#include "bench/answer_server.h"
#include "text/percent.h"
#include "text/text.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTitles = 100;
constexpr int kInFlight = 4;
constexpr std::chrono::milliseconds kDelay{50};

void BM_SongList100(benchmark::State& state) {
  const ktv::bench::AnswerServer server(ktv::bench::ResultsAnswer(10), kDelay);
  if (!server.ok()) {
    state.SkipWithError("the catalogue did not start");
    return;
  }
  const ktv::Catalogue catalogue = ktv::CatalogueAt(ktv::Text(server.baseUrl()));
  std::vector<ktv::Text> titles;
  for (int i = 0; i < kTitles; ++i) titles.emplace_back("title " + std::to_string(i));
  const double ideal =
      std::chrono::duration<double>(kDelay).count() * kTitles / kInFlight;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const ktv::CommandLineOutput out =
        ktv::RunCommandLineListSearch(catalogue, titles, {});
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    if (out.exitCode != 0) state.SkipWithError("a title found no rows");
    state.SetIterationTime(took);
    seconds += took;
  }
  state.counters["ideal_s"] = ideal;
  state.counters["ratio"] = seconds / static_cast<double>(state.iterations()) / ideal;
}
BENCHMARK(BM_SongList100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The same list where every other title is written "1. song N": the
// catalogue has nothing under that, so the title is searched again as
// "song N", which it has. 150 requests, four at a time, 50 ms each, is the
// ideal; a forgiving search costs only its requests.
void BM_SongList100HalfForgiving(benchmark::State& state) {
  const ktv::bench::AnswerServer server(ktv::bench::ResultsAnswer(10), kDelay,
                                        std::string(ktv::PercentEncode(ktv::Utf8("1. ")).view()),
                                        ktv::bench::ResultsAnswer(0));
  if (!server.ok()) {
    state.SkipWithError("the catalogue did not start");
    return;
  }
  const ktv::Catalogue catalogue = ktv::CatalogueAt(ktv::Text(server.baseUrl()));
  std::vector<ktv::Text> titles;
  int requests = 0;
  for (int i = 0; i < kTitles; ++i) {
    titles.emplace_back((i % 2 ? "1. song " : "song ") + std::to_string(i));
    requests += i % 2 ? 2 : 1;
  }
  const double ideal = std::chrono::duration<double>(kDelay).count() * requests / kInFlight;
  double seconds = 0;
  for (auto _ : state) {
    const long before = server.requests();
    const auto start = Clock::now();
    const ktv::CommandLineOutput out =
        ktv::RunCommandLineListSearch(catalogue, titles, {});
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    if (out.exitCode != 0) state.SkipWithError("a title found no rows");
    if (server.requests() - before != requests) state.SkipWithError("not the requests expected");
    state.SetIterationTime(took);
    seconds += took;
  }
  state.counters["requests"] = requests;
  state.counters["ideal_s"] = ideal;
  state.counters["ratio"] = seconds / static_cast<double>(state.iterations()) / ideal;
}
BENCHMARK(BM_SongList100HalfForgiving)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
