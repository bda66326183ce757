// Times the Windows results list against the fetch of the same answer, in one
// run: a results page served from memory by the benchmarks' loopback
// catalogue, fetched by plain WinINet calls, then those bytes through the
// program's own path into the real window (decoded, cut up, listed, the last
// row selected and scrolled to, painted), and the whole search end to end
// (request, list, scroll, paint), with the page faults of each search. The
// fetch is made twice: the way the program's request makes it (the baseline
// of the ratio) and the least a fetch can do. Prints the median, least and
// most of each figure.
//
//   list_timing.exe <rows> [iterations]
//
// bench/win32/run_list_timing.sh runs it under Wine for 100, 10,000 and
// 20,000 rows.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <psapi.h>
#include <wininet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/window/commands.h"
#include "app/catalogue/scraper.h"
#include "app/catalogue/search_results.h"
#include "app/win32/main_window_win.h"
#include "bench/answer_server.h"
#include "bench/page_rows.h"
#include "text/text.h"
#include "web/url.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Page faults of the process so far (soft and hard together).
double PageFaults() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return static_cast<double>(counters.PageFaultCount);
}

struct InternetCloser {
  void operator()(HINTERNET h) const { InternetCloseHandle(h); }
};
using Internet = std::unique_ptr<void, InternetCloser>;

// How a plain fetch reads the answer.
struct FetchWay {
  DWORD flags;
  DWORD readBlock;
};
// What the program's request does per search: a new internet handle, the
// same request flags, 1 KB reads.
constexpr FetchWay kAsTheProgram{
    INTERNET_FLAG_RELOAD | INTERNET_FLAG_NEED_FILE | INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS, 1024};
// The least a fetch can do: no cache file, 64 KB reads.
constexpr FetchWay kBare{INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 64 * 1024};

// POST "ktv=" to the search URL; the answer's bytes, empty on failure.
std::string PlainFetch(const ktv::UrlParts& url, const FetchWay& way) {
  const std::string headers = std::string("User-Agent: ") + ktv::kBrowserAgent;
  const Internet internet(
      InternetOpenA(ktv::kBrowserAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  if (!internet) return {};
  const Internet connection(InternetConnectA(internet.get(), url.host.c_str(),
                                             static_cast<INTERNET_PORT>(url.port), nullptr, nullptr,
                                             INTERNET_SERVICE_HTTP, 0, 0));
  if (!connection) return {};
  const Internet request(HttpOpenRequestA(connection.get(), "POST", url.path.c_str(), "HTTP/1.1",
                                          nullptr, nullptr, way.flags, 0));
  if (!request) return {};
  char body[] = "ktv=";
  if (!HttpSendRequestA(request.get(), headers.c_str(), static_cast<DWORD>(headers.size()), body,
                        4)) {
    return {};
  }
  DWORD status = 0, length = sizeof status;
  if (!HttpQueryInfoA(request.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status,
                      &length, nullptr) ||
      status != 200) {
    return {};
  }
  std::string answer;
  std::vector<char> block(way.readBlock);
  for (;;) {
    DWORD got = 0;
    if (!InternetReadFile(request.get(), block.data(), way.readBlock, &got)) return {};
    if (got == 0) break;
    answer.append(block.data(), got);
  }
  return answer;
}

// Repaints whatever the list's changes left invalid, now.
void PaintNow(ktv::win32::Win32Window& window) {
  RedrawWindow(window.TopWindow(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  GdiFlush();
}

// Handles what is queued (the list's own notifications, timers) and then
// waits a moment with the queue empty, untimed: the window system takes the
// drawing done so far when the thread waits (Wine hands it to the X server at
// most every 50 ms otherwise), so no earlier drawing lands in a timed step.
void Settle(ktv::win32::Win32Window& window) {
  PaintNow(window);
  const auto until = Clock::now() + std::chrono::milliseconds(100);
  do {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  } while (Clock::now() < until);
}

void Clear(ktv::win32::Win32Window& window) {
  window.commands().ClearResults(window);  // as a search does before it asks
  window.FocusSearchBox();
  Settle(window);
}

// What the Qt benchmark's selectRow does: the last row selected and made
// the current one, scrolled into view, while the keyboard focus stays in the
// search box where the search was started.
void SelectLastRow(ktv::win32::Win32Window& window, int rows) {
  const HWND list = window.ResultsList();
  ListView_SetItemState(list, rows - 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_EnsureVisible(list, rows - 1, FALSE);
}

// The last row selected, focused and inside the list's visible rows.
bool LastRowShown(ktv::win32::Win32Window& window, int rows) {
  const HWND list = window.ResultsList();
  const int top = ListView_GetTopIndex(list);
  const int perPage = ListView_GetCountPerPage(list);
  return window.RowCount() == rows && window.SelectedRows() == std::vector<int>{rows - 1} &&
         window.FocusedRow() == rows - 1 && top <= rows - 1 && rows - 1 < top + perPage;
}

struct Series {
  const char* name;
  std::vector<double> ms;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void Print(const Series& s, int rows) {
  const auto [lo, hi] = std::minmax_element(s.ms.begin(), s.ms.end());
  const double median = Median(s.ms);
  std::printf("  %-24s %10.3f ms  (%.3f .. %.3f)  %9.3f us/row\n", s.name, median, *lo, *hi,
              median * 1000.0 / rows);
}

int Fail(const char* what) {
  std::fprintf(stderr, "list_timing: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: list_timing <rows> [iterations]\n");
    return 2;
  }
  const int rows = std::atoi(argv[1]);
  const int iterations = argc == 3 ? std::atoi(argv[2]) : 15;
  constexpr int kWarmUps = 2;
  if (rows <= 0 || iterations <= 0) return Fail("rows and iterations must be positive");
  const ktv::bench::AnswerServer server(ktv::bench::ResultsAnswer(rows));
  if (!server.ok()) return Fail("the loopback catalogue did not start");
  const ktv::Catalogue catalogue = ktv::CatalogueAt(ktv::Text(server.baseUrl()));
  const ktv::UrlParts url = ktv::ParseUrl(catalogue.searchUrl);

  INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX),
                           ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  int code = 0;
  {
    const std::unique_ptr<ktv::win32::Win32Window> window =
        ktv::win32::MakeMainWindow(GetModuleHandleW(nullptr), catalogue);
    if (!window->Create()) code = Fail("the window was not created");
    if (code == 0) {
      window->Show();
      Settle(*window);
    }

    Series fetch{"fetch (as the program)", {}};
    Series bare{"fetch (bare)", {}};
    Series list{"list part", {}};
    Series decode{"  decode (AnswerToPage)", {}};
    Series scrape{"  scrape into the list", {}};
    Series cutUp{"    of which the cutting up", {}};
    Series focus{"  select last row", {}};
    Series paint{"  paint", {}};
    Series ratio{"list / fetch", {}};
    Series whole{"search end to end", {}};
    Series listFaults{"page faults, list part", {}};
    Series wholeFaults{"page faults, search", {}};
    std::size_t answerBytes = 0;
    for (int i = 0; i < kWarmUps + iterations && code == 0; ++i) {
      const bool keep = i >= kWarmUps;
      Settle(*window);
      auto t0 = Clock::now();
      const std::string bytes = PlainFetch(url, kAsTheProgram);
      const auto fetched = Clock::now() - t0;
      if (bytes.empty()) {
        code = Fail("the plain fetch got nothing");
        break;
      }
      answerBytes = bytes.size();
      t0 = Clock::now();
      if (PlainFetch(url, kBare).size() != bytes.size()) {
        code = Fail("the two fetches differ");
        break;
      }
      const auto bareFetched = Clock::now() - t0;

      // The answer bytes to a painted list scrolled to its last row.
      Clear(*window);
      ktv::Bytes answer(bytes);
      const double listFaulted = PageFaults();
      t0 = Clock::now();
      ktv::Text page = ktv::AnswerToPage(std::move(answer));
      const auto t1 = Clock::now();
      ktv::bench::ShowPage(window->commands(), *window, std::move(page));
      const auto t2 = Clock::now();
      SelectLastRow(*window, rows);
      const auto t3 = Clock::now();
      PaintNow(*window);
      const auto t4 = Clock::now();
      const double listFaultCount = PageFaults() - listFaulted;
      if (!LastRowShown(*window, rows)) {
        code = Fail("the list does not show its last row selected");
        break;
      }
      // The cutting up alone, to tell it from the list's own filling.
      ktv::Text again = ktv::AnswerToPage(ktv::Bytes(bytes));
      const auto c0 = Clock::now();
      const auto cut = static_cast<std::size_t>(ktv::SearchResults(std::move(again)).RowCount());
      const auto cutTime = Clock::now() - c0;
      if (cut != static_cast<std::size_t>(rows)) {
        code = Fail("the page does not cut into as many rows");
        break;
      }

      // The whole search through the window's own command.
      Clear(*window);
      const double searchFaulted = PageFaults();
      const auto s0 = Clock::now();
      window->commands().SearchCatalogue(*window);
      SelectLastRow(*window, rows);
      PaintNow(*window);
      const auto searched = Clock::now() - s0;
      const double searchFaultCount = PageFaults() - searchFaulted;
      if (!LastRowShown(*window, rows)) {
        code = Fail("the search did not list every row");
        break;
      }

      if (keep) {
        fetch.ms.push_back(Ms(fetched));
        bare.ms.push_back(Ms(bareFetched));
        list.ms.push_back(Ms(t4 - t0));
        decode.ms.push_back(Ms(t1 - t0));
        scrape.ms.push_back(Ms(t2 - t1));
        cutUp.ms.push_back(Ms(cutTime));
        focus.ms.push_back(Ms(t3 - t2));
        paint.ms.push_back(Ms(t4 - t3));
        ratio.ms.push_back(Ms(t4 - t0) / Ms(fetched));
        whole.ms.push_back(Ms(searched));
        listFaults.ms.push_back(listFaultCount);
        wholeFaults.ms.push_back(searchFaultCount);
      }
    }
    if (code == 0) {
      std::printf(
          "%d rows, %zu answer bytes, %d iterations after %d warm-ups; median (min .. max)\n", rows,
          answerBytes, iterations, kWarmUps);
      for (const Series* s :
           {&fetch, &bare, &list, &decode, &scrape, &cutUp, &focus, &paint, &whole}) {
        Print(*s, rows);
      }
      const auto [lo, hi] = std::minmax_element(ratio.ms.begin(), ratio.ms.end());
      std::printf("  %-24s %10.3f     (%.3f .. %.3f)  goal <= 0.25 at 10000 rows\n", ratio.name,
                  Median(ratio.ms), *lo, *hi);
      std::printf("  %-24s %10.3f\n", "list / bare fetch", Median(list.ms) / Median(bare.ms));
      std::printf("  %-24s %10.3f\n", "search / fetch", Median(whole.ms) / Median(fetch.ms));
      // Wine leaves the process's page fault count at zero.
      if (PageFaults() == 0) std::printf("  page faults: not counted by this system\n");
      for (const Series* s : {&listFaults, &wholeFaults}) {
        if (PageFaults() == 0) break;
        std::printf("  %-24s %10.0f     (%.0f .. %.0f)\n", s->name, Median(s->ms),
                    *std::min_element(s->ms.begin(), s->ms.end()),
                    *std::max_element(s->ms.begin(), s->ms.end()));
      }
      std::fflush(stdout);
    }
  }
  if (com) CoUninitialize();
  return code;
}
