// A route over 100 selected rows in the real Qt window (offscreen), against
// the sample catalogue on loopback answering each detail request 50 ms late:
// the batch's time beside the ideal (100 x 50 ms / 4 in flight = 1.25 s), and
// the longest stretch the window's thread spent away from its loop.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <vector>

#include "app/window/commands.h"
#include "app/qt/qt_window.h"
#include "app/words/status_texts.h"
#include "bench/page_rows.h"
#include "bench/route_batch_timing.h"
#include "tests/support/server_process.h"

namespace {

constexpr int kRows = 100;
constexpr int kDelayMs = 50;

double Ms(ktv::bench::Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void BM_CopyRoute100Rows(benchmark::State& state) {
  ktv::test::ServerProcess server;
  if (!server.Start(ktv::test::TestsDir() + "/catalogue/sample_catalogue.py",
                    {"--lifetime", "600", "--detail-delay", std::to_string(kDelayMs)})) {
    state.SkipWithError("the catalogue did not start");
    return;
  }
  ktv::qt::QtMainWindow window(ktv::CatalogueAt(ktv::Text(server.baseUrl())));
  window.show();
  QApplication::processEvents();
  ktv::Commands& commands = window.commands();
  ktv::bench::ShowRows(commands, window, ktv::bench::SampleRows(kRows));
  window.SelectAllRows();

  double longestAwayMs = 0;
  for (auto _ : state) {
    const ktv::bench::BatchTiming timing = ktv::bench::TimeCopyRoute(commands, window);
    state.SetIterationTime(std::chrono::duration<double>(timing.total).count());
    longestAwayMs = std::max(longestAwayMs, Ms(timing.longestAway));
  }
  const double idealMs = kRows * kDelayMs / static_cast<double>(ktv::kMostDetailsInFlight);
  state.counters["ideal_ms"] = idealMs;
  state.counters["longest_away_ms"] = longestAwayMs;
}
BENCHMARK(BM_CopyRoute100Rows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
