// ConvertCharset (UTF-8 to GBK) on an 8 MB page of mixed Chinese and ASCII,
// beside one raw iconv call on the same bytes.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdint>
#include <string>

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

}  // namespace

BENCHMARK_MAIN();
