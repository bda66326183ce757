// Times a route over 100 selected rows in the real Windows window against a
// catalogue answering each detail request 50 ms late, then a song list of
// 100 titles against the in-memory catalogue answering each search 50 ms
// late: each batch's time beside the ideal (100 x 50 ms / 4 in flight =
// 1.25 s), and the longest stretch the window's thread spent away from its
// message loop. Prints the median, least and most of each.
//
//   route_batch_timing.exe <catalogue base URL> [iterations]
//
// bench/win32/run_route_batch_timing.sh starts the catalogue and runs this.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/window/commands.h"
#include "app/win32/main_window_win.h"
#include "bench/answer_server.h"
#include "bench/page_rows.h"
#include "bench/route_batch_timing.h"
#include "text/text.h"

namespace {

constexpr int kRows = 100;
constexpr int kDelayMs = 50;  // the catalogue's --detail-delay

double Ms(ktv::bench::Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void Print(const char* name, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%-28s median %8.2f ms  least %8.2f  most %8.2f\n", name, ms[ms.size() / 2],
              ms.front(), ms.back());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: route_batch_timing.exe <catalogue base URL> [iterations]\n");
    return 2;
  }
  const int iterations = argc > 2 ? std::atoi(argv[2]) : 5;
  if (iterations <= 0) return 2;
  INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX),
                           ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  int code = 0;
  {
    const std::unique_ptr<ktv::win32::Win32Window> window = ktv::win32::MakeMainWindow(
        GetModuleHandleW(nullptr), ktv::CatalogueAt(ktv::Text(argv[1])));
    if (!window->Create()) {
      std::fprintf(stderr, "the window was not created\n");
      code = 1;
    } else {
      window->Show();
      ktv::Commands& commands = window->commands();
      ktv::bench::ShowRows(commands, *window, ktv::bench::SampleRows(kRows));
      window->SelectAllRows();
      std::vector<double> totals, away;
      for (int i = 0; i < iterations; ++i) {
        const ktv::bench::BatchTiming timing = ktv::bench::TimeCopyRoute(commands, *window);
        totals.push_back(Ms(timing.total));
        away.push_back(Ms(timing.longestAway));
      }
      const double ideal = kRows * kDelayMs / static_cast<double>(ktv::kMostDetailsInFlight);
      std::printf("%d rows, detail answers %d ms late, ideal %.0f ms\n", kRows, kDelayMs, ideal);
      Print("batch", totals);
      Print("longest away from the loop", away);
      std::printf("median batch / ideal: %.2f\n", (std::sort(totals.begin(), totals.end()),
                                                   totals[totals.size() / 2] / ideal));

      const ktv::bench::AnswerServer server(ktv::bench::ResultsAnswer(10),
                                            std::chrono::milliseconds(kDelayMs));
      commands.SetCatalogue(ktv::CatalogueAt(ktv::Text(server.baseUrl())));
      std::string list;
      for (int t = 0; t < kRows; ++t) list += "title " + std::to_string(t) + "\n";
      std::vector<double> listTotals, listAway;
      for (int i = 0; i < iterations && server.ok(); ++i) {
        const ktv::bench::BatchTiming timing = ktv::bench::TimeListSearch(commands, *window, list);
        listTotals.push_back(Ms(timing.total));
        listAway.push_back(Ms(timing.longestAway));
      }
      if (listTotals.empty() || window->RowCount() != kRows * 10) {
        std::fprintf(stderr, "the song list was not listed whole\n");
        code = 1;
      } else {
        std::printf("song list of %d titles, search answers %d ms late\n", kRows, kDelayMs);
        Print("song list", listTotals);
        Print("longest away from the loop", listAway);
        std::sort(listTotals.begin(), listTotals.end());
        std::printf("median song list / ideal: %.2f\n", listTotals[listTotals.size() / 2] / ideal);
      }
    }
  }
  if (com) CoUninitialize();
  return code;
}
