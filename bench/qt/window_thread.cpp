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

#include <QAbstractListModel>
#include <QApplication>
#include <QListView>
#include <QTableView>
#include <curl/curl.h>
#include <iconv.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/window/commands.h"
#include "app/qt/qt_window.h"
#include "app/catalogue/scraper.h"
#include "app/window/window_layout.h"
#include "bench/answer_server.h"
#include "bench/forwarding_window.h"
#include "bench/page_rows.h"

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
    ktv::bench::ShowPage(window.commands(), window, ktv::AnswerToPage(std::move(answer)));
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

// ---- the fuller floor: what a plain program would do for the same search ----

// One easy handle for every fetch (its connection stays open between them),
// the same POST, the answer in a buffer sized once from Content-Length.
class ReusedFetch {
 public:
  explicit ReusedFetch(const std::string& url) : easy_(curl_easy_init()) {
    curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, "ktv=");
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &answer_);
    answer_.easy = easy_;
  }
  ~ReusedFetch() { curl_easy_cleanup(easy_); }
  ReusedFetch(const ReusedFetch&) = delete;
  ReusedFetch& operator=(const ReusedFetch&) = delete;
  std::string Fetch() {
    answer_.bytes = std::string();
    answer_.sized = false;
    curl_easy_perform(easy_);
    return std::move(answer_.bytes);
  }

 private:
  CURL* easy_;
  Answer answer_;
};

// A model over title spans of a GBK page: a title becomes a QString only
// when the view asks for it, that is for the rows it shows.
class SpanModel final : public QAbstractListModel {
 public:
  SpanModel() : toWide_(iconv_open("UTF-16LE", "GBK")) {}
  ~SpanModel() override { iconv_close(toWide_); }
  void Reset(std::string page, std::vector<std::pair<std::size_t, std::size_t>> spans) {
    beginResetModel();
    page_ = std::move(page);
    spans_ = std::move(spans);
    endResetModel();
  }
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(spans_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || index.row() < 0 ||
        static_cast<std::size_t>(index.row()) >= spans_.size()) {
      return {};
    }
    const auto [begin, end] = spans_[static_cast<std::size_t>(index.row())];
    char16_t wide[1024];
    char* in = page_.data() + begin;
    std::size_t inLeft = end - begin;
    char* out = reinterpret_cast<char*>(wide);
    std::size_t outLeft = sizeof wide;
    iconv(toWide_, &in, &inLeft, &out, &outLeft);
    return QString::fromUtf16(wide, static_cast<qsizetype>((sizeof wide - outLeft) / 2));
  }

 private:
  iconv_t toWide_;
  mutable std::string page_;
  std::vector<std::pair<std::size_t, std::size_t>> spans_;
};

// The floor: the reused-handle fetch, one iconv call over the answer, a scan
// for the titles and a bare list view of the list's size and font, painted
// once.
class FullerFloor {
 public:
  explicit FullerFloor(const std::string& url) : fetch_(url), toGbk_(iconv_open("GBK", "UTF-8")) {
    view_.setUniformItemSizes(true);
    view_.setModel(&model_);
    QFont font = view_.font();
    font.setPixelSize(ktv::layout::kListFontPx);
    view_.setFont(font);
    view_.resize(ktv::layout::kList.w, ktv::layout::kList.h);
    view_.show();
    QApplication::processEvents();
  }
  ~FullerFloor() { iconv_close(toGbk_); }
  FullerFloor(const FullerFloor&) = delete;
  FullerFloor& operator=(const FullerFloor&) = delete;

  void Clear() {
    model_.Reset({}, {});
    QApplication::processEvents();
  }

  // Rows listed; the view is painted when it returns.
  int Run() {
    std::string answer = fetch_.Fetch();
    std::string page(answer.size(), '\0');
    char* in = answer.data();
    std::size_t inLeft = answer.size();
    char* out = page.data();
    std::size_t outLeft = page.size();
    iconv(toGbk_, &in, &inLeft, &out, &outLeft);
    page.resize(page.size() - outLeft);
    constexpr std::string_view row = "<td><a href=\"/imv.asp?";
    constexpr std::string_view start = "class=\"link\"><span>";
    constexpr std::string_view end = "</span></a></td>";
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    const std::string_view v = page;
    for (std::size_t at = v.find(row); at != std::string_view::npos; at = v.find(row, at)) {
      const std::size_t from = v.find(start, at + row.size());
      if (from == std::string_view::npos) break;
      const std::size_t to = v.find(end, from + start.size());
      if (to == std::string_view::npos) break;
      spans.emplace_back(from + start.size(), to);
      at = to + end.size();
    }
    const int rows = static_cast<int>(spans.size());
    model_.Reset(std::move(page), std::move(spans));
    QApplication::processEvents();
    view_.viewport()->repaint();
    return rows;
  }

 private:
  ReusedFetch fetch_;
  iconv_t toGbk_;
  SpanModel model_;
  QListView view_;
};

// The real window's whole search (Enter -> painted list, not scrolled) beside
// the fuller floor, each iteration running both on the same answer; the
// figure is search_per_floor.
void BM_SearchBesideFullerFloor(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const ktv::bench::AnswerServer server(ktv::bench::ResultsAnswer(rows));
  if (!server.ok()) {
    state.SkipWithError("the catalogue did not start");
    return;
  }
  const ktv::Catalogue catalogue = ktv::CatalogueAt(ktv::Text(server.baseUrl()));
  FullerFloor floor(catalogue.searchUrl.str());
  ktv::qt::QtMainWindow window;
  window.show();
  QApplication::processEvents();
  TimingWindow timing(window);
  ktv::Commands commands(catalogue);

  double floorMs = 0, searchMs = 0;
  for (auto _ : state) {
    floor.Clear();
    window.commands().ClearResults(window);
    QApplication::processEvents();
    auto start = Clock::now();
    if (floor.Run() != rows) state.SkipWithError("the floor listed a wrong row count");
    const auto floorTime = Clock::now() - start;
    start = Clock::now();
    commands.SearchCatalogue(timing);
    QApplication::processEvents();
    window.ResultsList()->viewport()->repaint();
    const auto searchTime = Clock::now() - start;
    state.SetIterationTime(std::chrono::duration<double>(searchTime).count());
    floorMs += Ms(floorTime);
    searchMs += Ms(searchTime);
  }
  if (window.Results()->rowCount() != rows) state.SkipWithError("wrong row count");
  const auto n = static_cast<double>(state.iterations());
  state.counters["floor_ms"] = benchmark::Counter(floorMs / n);
  state.counters["search_ms"] = benchmark::Counter(searchMs / n);
  state.counters["search_per_floor"] = benchmark::Counter(searchMs / floorMs);
}
BENCHMARK(BM_SearchBesideFullerFloor)
    ->Arg(100)
    ->Arg(10000)
    ->Arg(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

}  // namespace
