// ConvertCharset (UTF-8 to GBK) on an 8 MB page of mixed Chinese and ASCII,
// beside one raw iconv call on the same bytes; and a 10,000-row answer to
// its page (AnswerToPage) and cut into rows and titles (SearchResults),
// beside one iconv call into a fresh buffer and a plain scan for the titles.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/catalogue/scraper.h"
#include "app/catalogue/search_results.h"
#include "bench/answer_server.h"
#include "text/charset.h"

namespace {

// Rows shaped like a results page: markup and ids in ASCII, titles in
// Chinese (CJK ideographs, all in GBK) with some Latin words.
const std::string& Page() {
  static const std::string page = [] {
    std::string s;
    std::uint32_t seed = 12345;
    auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) & 0xFFFFu;
    };
    while (s.size() < 8u * 1024 * 1024) {
      s += "<tr><td><a href=/imv.asp?id=" + std::to_string(next() * 7) + " target=_blank>";
      const unsigned chars = 3 + next() % 10;
      for (unsigned i = 0; i < chars; ++i) ktv::AppendUtf8(0x4E00 + next() % 0x51A0, s);
      if (next() % 3 == 0) s += " (Live) ";
      for (unsigned i = 0; i < 4; ++i) ktv::AppendUtf8(0x4E00 + next() % 0x51A0, s);
      s += "</a></td><td>MTV</td></tr>\r\n";
    }
    return s;
  }();
  return page;
}

void BM_ConvertCharset(benchmark::State& state) {
  const ktv::Bytes in(Page());
  for (auto _ : state) {
    ktv::Bytes out = ktv::ConvertCharset(in);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

void BM_RawIconv(benchmark::State& state) {
  const std::string& in = Page();
  iconv_t cd = iconv_open("CP936", "UTF-8");
  std::string out(in.size(), '\0');
  for (auto _ : state) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    if (inLeft != 0) state.SkipWithError("raw iconv stopped early");
    benchmark::DoNotOptimize(out.data());
  }
  iconv_close(cd);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

BENCHMARK(BM_RawIconv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertCharset)->Unit(benchmark::kMillisecond);

const std::string& Answer10k() {
  static const std::string answer = ktv::bench::ResultsAnswer(10000);
  return answer;
}

// The floor of the answer's decoding: one iconv call from the answer as it
// came into a fresh page-sized buffer (the answer itself copied aside,
// untimed, as AnswerToPage's is below).
void BM_Answer10k_Baseline(benchmark::State& state) {
  iconv_t cd = iconv_open("CP936", "UTF-8");
  for (auto _ : state) {
    state.PauseTiming();
    std::string in = Answer10k();
    state.ResumeTiming();
    std::string out(in.size(), '\0');
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.resize(out.size() - outLeft);
    benchmark::DoNotOptimize(out.data());
  }
  iconv_close(cd);
}

// The program's decoding: the answer's own storage becomes the page, quotes
// out, zero bytes spaces.
void BM_Answer10k_AnswerToPage(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ktv::Bytes in{std::string(Answer10k())};
    state.ResumeTiming();
    ktv::Text page = ktv::AnswerToPage(std::move(in));
    benchmark::DoNotOptimize(page.view().data());
  }
}

const ktv::Text& Page10k() {
  static const ktv::Text page = ktv::AnswerToPage(ktv::Bytes(Answer10k()));
  return page;
}

// The floor of the cutting up: every title's place found by plain searches.
void BM_Cut10k_Baseline(benchmark::State& state) {
  const std::string_view v = Page10k().view();
  for (auto _ : state) {
    std::vector<std::pair<std::size_t, std::size_t>> titles;
    for (std::size_t at = v.find(ktv::kRowMarker); at != std::string_view::npos;
         at = v.find(ktv::kRowMarker, at + 1)) {
      const std::size_t from = v.find(ktv::kTitleStart, at);
      const std::size_t to = v.find(ktv::kTitleEnd, from);
      if (to == std::string_view::npos) break;
      titles.emplace_back(from, to);
    }
    benchmark::DoNotOptimize(titles.data());
  }
}

// The program's: pieces as spans, each title cut and decoded for display.
void BM_Cut10k_SearchResults(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ktv::Text page = Page10k();
    state.ResumeTiming();
    ktv::SearchResults results(std::move(page));
    benchmark::DoNotOptimize(results.Titles().data());
  }
}

BENCHMARK(BM_Answer10k_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Answer10k_AnswerToPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cut10k_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cut10k_SearchResults)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
