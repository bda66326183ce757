// How long a 100-row search keeps the window's thread from its message loop,
// beside how long the same search's request takes; and, for 100, 10,000 and
// 20,000 rows, the answer's bytes (and the whole search) to a painted list
// scrolled to its end, beside the same answer fetched by plain libcurl (a
// reused connection) in the same iteration, with the minor page faults of
// each search. The real Qt window (offscreen) runs the real search command
// against the in-memory catalogue on loopback, so the fetch is the floor; a
// wrapper around the window times what runs aside (the request, the decoding
// and the cutting up of the page) and everything else the command does on
// the window's thread (clearing and filling the list, the status line), plus
// the layout and painting that follow.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>
#include <curl/curl.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/window/commands.h"
#include "app/qt/qt_window.h"
#include "app/catalogue/scraper.h"
#include "bench/answer_server.h"
#include "bench/forwarding_window.h"

namespace {

using Clock = std::chrono::steady_clock;

// Forwards to the real window; times RunAside.
class TimingWindow final : public ktv::bench::ForwardingWindow {
 public:
  using ForwardingWindow::ForwardingWindow;
  Clock::duration aside{};

  ktv::Text SearchText() override { return ""; }  // every title: 100 rows
  void RunAside(std::function<void()> work) override {
    const auto start = Clock::now();
    ForwardingWindow::RunAside(std::move(work));
    aside += Clock::now() - start;
  }
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Minor page faults of the whole process so far: fresh pages touched.
long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

void BM_Search100WindowThread(benchmark::State& state) {
  const ktv::bench::AnswerServer server(ktv::bench::ResultsAnswer(100));
  if (!server.ok()) {
    state.SkipWithError("the catalogue did not start");
    return;
  }
  const ktv::Catalogue catalogue = ktv::CatalogueAt(ktv::Text(server.baseUrl()));
  ktv::qt::QtMainWindow window;
  window.show();
  QApplication::processEvents();
  TimingWindow timing(window);
  ktv::Commands commands(catalogue);

  double requestMs = 0;
  for (auto _ : state) {
    timing.aside = {};
    const auto start = Clock::now();
    commands.SearchCatalogue(timing);
    QApplication::processEvents();  // layout
    window.ResultsList()->viewport()->repaint();
    const auto total = Clock::now() - start;
    state.SetIterationTime(std::chrono::duration<double>(total - timing.aside).count());
    requestMs += Ms(timing.aside);
  }
  if (window.Results()->rowCount() != 100) state.SkipWithError("not 100 rows");
  state.counters["request_ms"] =
      benchmark::Counter(requestMs / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Search100WindowThread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// The answer as it arrives, in a buffer sized once from Content-Length.
struct Answer {
  CURL* easy = nullptr;
  std::string bytes;
  bool sized = false;
};

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
  auto* answer = static_cast<Answer*>(out);
  if (!answer->sized) {
    answer->sized = true;
    curl_off_t length = -1;
    if (curl_easy_getinfo(answer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
        length > 0) {
      answer->bytes.reserve(static_cast<std::size_t>(length));
    }
  }
  answer->bytes.append(data, size * count);
  return size * count;
}

// The floor of the search's request: the same POST by plain libcurl, a fresh
// easy handle per fetch with the connection kept between fetches in a share
// object (as the transport keeps it), HTTP/1.1, and the answer in a fresh
// buffer sized once from Content-Length, which the caller then owns.
class PlainFetch {
 public:
  explicit PlainFetch(std::string url) : url_(std::move(url)), share_(curl_share_init()) {
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
  }
  ~PlainFetch() { curl_share_cleanup(share_); }
  PlainFetch(const PlainFetch&) = delete;
  PlainFetch& operator=(const PlainFetch&) = delete;
  std::size_t Fetch() {
    Answer answer;
    answer.easy = curl_easy_init();
    curl_easy_setopt(answer.easy, CURLOPT_SHARE, share_);
    curl_easy_setopt(answer.easy, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(answer.easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(answer.easy, CURLOPT_POSTFIELDS, "ktv=");
    curl_easy_setopt(answer.easy, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(answer.easy, CURLOPT_WRITEDATA, &answer);
    curl_easy_perform(answer.easy);
    curl_easy_cleanup(answer.easy);
    body_ = std::move(answer.bytes);
    return body_.size();
  }
  // Hands the last answer over, as the transport hands its body to the search.
  std::string TakeBody() { return std::move(body_); }

 private:
  std::string url_;
  CURLSH* share_;
  std::string body_;
};

// What the user waits for once the rows are in: the view laid out, scrolled
// to its end with the last row selected, and painted.
void ScrollToLastAndPaint(ktv::qt::QtMainWindow& window, int rows) {
  QApplication::processEvents();
  window.ResultsList()->scrollToBottom();
  window.ResultsList()->selectRow(rows - 1);
  window.ResultsList()->viewport()->repaint();
}

void PerRowAndRatio(benchmark::State& state, double fetchMs, double listMs, int rows,
                    long faults) {
  const auto n = static_cast<double>(state.iterations());
  state.counters["minflt_per_search"] = benchmark::Counter(static_cast<double>(faults) / n);
  state.counters["plain_fetch_ms"] = benchmark::Counter(fetchMs / n);
  state.counters["list_part_ms"] = benchmark::Counter(listMs / n);
  state.counters["list_per_fetch"] = benchmark::Counter(listMs / fetchMs);
  state.counters["list_per_row_us"] = benchmark::Counter(listMs / n * 1000.0 / rows);
}

// The list's own part: from the answer's bytes to a painted list scrolled to
// its end, through the product's path (decode, quotes out, cut into pieces
// and titles, the rows handed to the window), beside plain libcurl fetching
// those bytes in the same iteration.
void BM_AnswerToScrolledList(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const ktv::bench::AnswerServer server(ktv::bench::ResultsAnswer(rows));
  if (!server.ok()) {
    state.SkipWithError("the catalogue did not start");
    return;
  }
  PlainFetch plain(ktv::CatalogueAt(ktv::Text(server.baseUrl())).searchUrl.str());
  ktv::qt::QtMainWindow window;
  window.show();
  QApplication::processEvents();

  double fetchMs = 0, listMs = 0;
  long faults = 0;
  for (auto _ : state) {
    window.commands().ClearResults(window);
    QApplication::processEvents();
    auto start = Clock::now();
    if (plain.Fetch() == 0) state.SkipWithError("the plain fetch got nothing");
    const auto fetched = Clock::now() - start;
    ktv::Bytes answer(plain.TakeBody());
    const long faultsBefore = MinorFaults();
    start = Clock::now();
    window.commands().ScrapeResults(window, ktv::AnswerToPage(std::move(answer)));
    ScrollToLastAndPaint(window, rows);
    const auto listed = Clock::now() - start;
    faults += MinorFaults() - faultsBefore;
    state.SetIterationTime(std::chrono::duration<double>(listed).count());
    fetchMs += Ms(fetched);
    listMs += Ms(listed);
  }
  if (window.Results()->rowCount() != rows) state.SkipWithError("wrong row count");
  PerRowAndRatio(state, fetchMs, listMs, rows, faults);
}
BENCHMARK(BM_AnswerToScrolledList)
    ->Arg(100)
    ->Arg(10000)
    ->Arg(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// The whole search, request included, to the same scrolled list; what it
// takes beyond the plain fetch is charged to the list here, WebRequest's
// own overhead over raw libcurl with it.
void BM_SearchToScrolledList(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const ktv::bench::AnswerServer server(ktv::bench::ResultsAnswer(rows));
  if (!server.ok()) {
    state.SkipWithError("the catalogue did not start");
    return;
  }
  const ktv::Catalogue catalogue = ktv::CatalogueAt(ktv::Text(server.baseUrl()));
  PlainFetch plain(catalogue.searchUrl.str());
  ktv::qt::QtMainWindow window;
  window.show();
  QApplication::processEvents();
  TimingWindow timing(window);
  ktv::Commands commands(catalogue);

  double fetchMs = 0, listMs = 0, asideMs = 0;
  long faults = 0;
  for (auto _ : state) {
    timing.aside = {};
    auto start = Clock::now();
    if (plain.Fetch() == 0) state.SkipWithError("the plain fetch got nothing");
    const auto fetched = Clock::now() - start;
    const long faultsBefore = MinorFaults();
    start = Clock::now();
    commands.SearchCatalogue(timing);
    ScrollToLastAndPaint(window, rows);
    const auto total = Clock::now() - start;
    faults += MinorFaults() - faultsBefore;
    state.SetIterationTime(std::chrono::duration<double>(total).count());
    fetchMs += Ms(fetched);
    listMs += Ms(total) - Ms(fetched);
    asideMs += Ms(timing.aside);
  }
  if (window.Results()->rowCount() != rows) state.SkipWithError("wrong row count");
  PerRowAndRatio(state, fetchMs, listMs, rows, faults);
  // Of the whole: the request with its decoding, on its own thread.
  state.counters["aside_ms"] = benchmark::Counter(asideMs / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SearchToScrolledList)
    ->Arg(100)
    ->Arg(10000)
    ->Arg(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
