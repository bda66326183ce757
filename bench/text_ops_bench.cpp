// Text operations beside a plain byte search doing the same work, in one run,
// so that the ratio and not the time is what gets compared.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "text/text_ops.h"

namespace {

using ktv::Text;

// A search results page: table rows of Chinese and mixed titles, some
// Chinese prose, and now and then a character whose second byte is 'i' just
// before "d=", which a plain byte search would wrongly take for "id=".
std::string MakePage(std::size_t size) {
  std::mt19937 rng(20261211);
  const auto pick = [&](unsigned lo, unsigned hi) {
    return static_cast<char>(lo + rng() % (hi - lo + 1));
  };
  const auto chinese = [&](std::string& out, int chars) {
    for (int i = 0; i < chars; ++i) {
      out.push_back(pick(0xB0, 0xF7));
      out.push_back(pick(0xA1, 0xFE));
    }
  };
  std::string page = "<html><head><title>\xCB\xD1\xCB\xF7</title></head><body><table>\r\n";
  page.reserve(size + 512);
  int row = 0;
  while (page.size() < size) {
    page += "<tr><td><a href=/imv.asp?id=";
    page += std::to_string(100000 + row++);
    page += " target=_blank>";
    chinese(page, 2 + static_cast<int>(rng() % 6));
    if (rng() % 3 == 0) page += " (Live) MV";
    page += "</a></td><td>";
    chinese(page, 2 + static_cast<int>(rng() % 3));
    if (rng() % 8 == 0) page += "\x81\x69" "d=0 ";
    page += "</td><td>KTV</td></tr>\r\n";
    if (rng() % 16 == 0) {
      page += "<p>";
      chinese(page, 40 + static_cast<int>(rng() % 200));
      page += "</p>\r\n";
    }
  }
  page += "</table></body></html>";
  return page;
}

const std::string& Page() {
  static const std::string page = MakePage(8u << 20);
  return page;
}

// Only bytes >= 0x80: characters B0 A1 over and over. "A1 B0" occurs at every
// second byte and never on a character boundary.
std::string MakeHighOnly(std::size_t size) {
  std::string s;
  s.reserve(size);
  while (s.size() < size) s += "\xB0\xA1";
  return s;
}

constexpr std::string_view kId = "id=";
constexpr std::string_view kRowMarker = "<td><a href=/imv.asp?";
constexpr std::string_view kHighPattern = "\xA1\xB0";

// Plain byte search: the boundary-blind baseline.
std::size_t CountPlain(std::string_view t, std::string_view s) {
  std::size_t n = 0;
  for (std::size_t p = t.find(s); p != std::string_view::npos; p = t.find(s, p + 1)) ++n;
  return n;
}

std::vector<std::string> SplitPlain(std::string_view t, std::string_view sep) {
  std::vector<std::string> pieces;
  std::size_t begin = 0;
  for (std::size_t p = t.find(sep); p != std::string_view::npos; p = t.find(sep, begin)) {
    pieces.emplace_back(t.substr(begin, p - begin));
    begin = p + sep.size();
  }
  if (begin < t.size()) pieces.emplace_back(t.substr(begin));
  return pieces;
}

std::string ReplacePlain(std::string_view t, std::string_view s, std::string_view r) {
  std::string out;
  out.reserve(t.size());
  std::size_t copied = 0;
  for (std::size_t p = t.find(s); p != std::string_view::npos; p = t.find(s, copied)) {
    out.append(t, copied, p - copied);
    out.append(r);
    copied = p + s.size();
  }
  out.append(t, copied);
  return out;
}

// The page with its links quoted, as the catalogue sends it.
std::string QuotedPage() { return ReplacePlain(Page(), "href=", "href=\""); }

void SetBytes(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// --- FindText: every occurrence of "id=" in the page, one call per hit.

void BM_Find_Baseline(benchmark::State& state) {
  const std::string_view page = Page();
  for (auto _ : state) benchmark::DoNotOptimize(CountPlain(page, kId));
  SetBytes(state, page.size());
}

void BM_Find_FindText(benchmark::State& state) {
  const Text page{std::string_view(Page())};
  const Text id(kId);
  for (auto _ : state) {
    std::size_t n = 0;
    for (int p = ktv::FindText(page, id); p > 0; p = ktv::FindText(page, id, p + 1)) ++n;
    benchmark::DoNotOptimize(n);
  }
  SetBytes(state, Page().size());
}

// One call that scans the whole page for a marker found only at its end.
void BM_FindOnce_Baseline(benchmark::State& state) {
  const std::string_view page = Page();
  for (auto _ : state) benchmark::DoNotOptimize(page.find("</table>"));
  SetBytes(state, page.size());
}

void BM_FindOnce_FindText(benchmark::State& state) {
  const Text page{std::string_view(Page())};
  const Text marker("</table>");
  for (auto _ : state) benchmark::DoNotOptimize(ktv::FindText(page, marker));
  SetBytes(state, Page().size());
}

// --- SplitText: the page cut into rows.

void BM_Split_Baseline(benchmark::State& state) {
  const std::string_view page = Page();
  for (auto _ : state) benchmark::DoNotOptimize(SplitPlain(page, kRowMarker));
  SetBytes(state, page.size());
}

void BM_Split_SplitText(benchmark::State& state) {
  const Text page{std::string_view(Page())};
  const Text marker(kRowMarker);
  for (auto _ : state) benchmark::DoNotOptimize(ktv::SplitText(page, marker));
  SetBytes(state, Page().size());
}

// --- ReplaceText: every double quote removed (as a fetched page is), and
// "id=" replaced with letters matched exactly.

void BM_ReplaceQuote_Baseline(benchmark::State& state) {
  const std::string quoted = QuotedPage();
  for (auto _ : state) benchmark::DoNotOptimize(ReplacePlain(quoted, "\"", ""));
  SetBytes(state, quoted.size());
}

void BM_ReplaceQuote_ReplaceText(benchmark::State& state) {
  const std::string quoted = QuotedPage();
  const Text page{std::string_view(quoted)};
  const Text quote("\"");
  for (auto _ : state) benchmark::DoNotOptimize(ktv::ReplaceText(page, quote));
  SetBytes(state, quoted.size());
}

void BM_ReplaceId_Baseline(benchmark::State& state) {
  const std::string_view page = Page();
  for (auto _ : state) benchmark::DoNotOptimize(ReplacePlain(page, kId, "ID:"));
  SetBytes(state, page.size());
}

void BM_ReplaceId_ReplaceText(benchmark::State& state) {
  const Text page{std::string_view(Page())};
  const Text id(kId);
  const Text r("ID:");
  for (auto _ : state) {
    benchmark::DoNotOptimize(ktv::ReplaceText(page, id, r, 1, std::nullopt, true));
  }
  SetBytes(state, Page().size());
}

// The default: letters match either case.
void BM_ReplaceIdAnyCase_ReplaceText(benchmark::State& state) {
  const Text page{std::string_view(Page())};
  const Text id(kId);
  const Text r("ID:");
  for (auto _ : state) benchmark::DoNotOptimize(ktv::ReplaceText(page, id, r));
  SetBytes(state, Page().size());
}

// --- Texts of high bytes only, where every candidate is a false one:
// linear time shows as a flat rate across sizes.

void BM_HighOnly_Baseline(benchmark::State& state) {
  const std::string t = MakeHighOnly(static_cast<std::size_t>(state.range(0)) << 20);
  for (auto _ : state) benchmark::DoNotOptimize(CountPlain(t, kHighPattern));
  SetBytes(state, t.size());
}

void BM_HighOnly_FindText(benchmark::State& state) {
  const Text t{std::string_view(MakeHighOnly(static_cast<std::size_t>(state.range(0)) << 20))};
  const Text s(kHighPattern);
  for (auto _ : state) benchmark::DoNotOptimize(ktv::FindText(t, s));
  SetBytes(state, static_cast<std::size_t>(t.length()));
}

void BM_HighOnly_FindTextReverse(benchmark::State& state) {
  const Text t{std::string_view(MakeHighOnly(static_cast<std::size_t>(state.range(0)) << 20))};
  const Text s(kHighPattern);
  for (auto _ : state) benchmark::DoNotOptimize(ktv::FindTextReverse(t, s));
  SetBytes(state, static_cast<std::size_t>(t.length()));
}

void BM_HighOnly_SplitText(benchmark::State& state) {
  const Text t{std::string_view(MakeHighOnly(static_cast<std::size_t>(state.range(0)) << 20))};
  const Text s(kHighPattern);
  for (auto _ : state) benchmark::DoNotOptimize(ktv::SplitText(t, s));
  SetBytes(state, static_cast<std::size_t>(t.length()));
}

void BM_HighOnly_ReplaceText(benchmark::State& state) {
  const Text t{std::string_view(MakeHighOnly(static_cast<std::size_t>(state.range(0)) << 20))};
  const Text s(kHighPattern);
  for (auto _ : state) benchmark::DoNotOptimize(ktv::ReplaceText(t, s, Text("x")));
  SetBytes(state, static_cast<std::size_t>(t.length()));
}

BENCHMARK(BM_Find_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Find_FindText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindOnce_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindOnce_FindText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Split_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Split_SplitText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceQuote_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceQuote_ReplaceText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceId_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceId_ReplaceText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceIdAnyCase_ReplaceText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HighOnly_Baseline)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HighOnly_FindText)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HighOnly_FindTextReverse)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HighOnly_SplitText)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HighOnly_ReplaceText)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
