// A song list of 100 titles searched in the real Qt window (offscreen),
// against the in-memory catalogue answering each search 50 ms late: from the
// paste to the rows painted, beside the ideal (100 titles x 50 ms / 4 in
// flight = 1.25 s), and the longest stretch the window's thread spent away
// from its loop (the route batch's figure is the one to hold it to).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <string>

#include "app/catalogue/catalogue_client.h"
#include "app/qt/qt_window.h"
#include "app/window/commands.h"
#include "bench/answer_server.h"
#include "bench/route_batch_timing.h"

namespace {

constexpr int kTitles = 100;
constexpr std::chrono::milliseconds kDelay{50};

double Ms(ktv::bench::Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void BM_SongListWindow100(benchmark::State& state) {
  const ktv::bench::AnswerServer server(ktv::bench::ResultsAnswer(10), kDelay);
  if (!server.ok()) {
    state.SkipWithError("the catalogue did not start");
    return;
  }
  ktv::qt::QtMainWindow window(ktv::CatalogueAt(ktv::Text(server.baseUrl())));
  window.show();
  QApplication::processEvents();
  std::string list;
  for (int i = 0; i < kTitles; ++i) list += "title " + std::to_string(i) + "\n";

  double longestAwayMs = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = ktv::bench::Clock::now();
    const ktv::bench::BatchTiming timing =
        ktv::bench::TimeListSearch(window.commands(), window, list);
    QApplication::processEvents();  // the rows painted
    const double took =
        std::chrono::duration<double>(ktv::bench::Clock::now() - start).count();
    if (window.RowCount() != kTitles * 10) state.SkipWithError("the list is not whole");
    state.SetIterationTime(took);
    seconds += took;
    longestAwayMs = std::max(longestAwayMs, Ms(timing.longestAway));
  }
  const double ideal = std::chrono::duration<double>(kDelay).count() * kTitles /
                       static_cast<double>(ktv::kMostDetailsInFlight);
  state.counters["ideal_s"] = ideal;
  state.counters["ratio"] = seconds / static_cast<double>(state.iterations()) / ideal;
  state.counters["longest_away_ms"] = longestAwayMs;
}
BENCHMARK(BM_SongListWindow100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
