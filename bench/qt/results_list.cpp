// A 10,000-row results page, from the answer bytes to a filled list in the
// real window (ConvertCharset, quote removal, ScrapeResults through InsertRow),
// beside the same titles put into the same list in one batch.
//
// Each figure is taken three ways: rows handed to the view ("model"), the
// view's pending layout done ("layout"), and the list painted ("painted").
// Run with QT_QPA_PLATFORM=offscreen (the default here).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QStringListModel>
#include <QTableView>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/qt/qt_text.h"
#include "app/qt/qt_window.h"
#include "text/charset.h"
#include "text/text_ops.h"

namespace {

constexpr int kRows = 10000;

// UTF-8, quoted attributes, a mix of Chinese, ASCII and mixed titles: the
// catalogue's row format.
const char* const kTitles[] = {
    "月亮代表我的心", "甜蜜蜜", "晴天", "七里香", "Yesterday Once More", "Hotel California",
    "江南 (Live)", "K歌之王", "Super Star 超级明星", "A-Lin 给我一个理由忘记", "小酒窝 &amp; 林俊杰",
    "Take Me Home, Country Roads"};

ktv::Bytes MakeAnswer(int rows) {
  std::string page =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>KTV 曲库搜索</title></head>\n"
      "<body><div class=\"top\">曲库搜索结果</div>\n<table class=\"list\" width=\"100%\">\n"
      "<tr><th>歌名</th><th>类型</th></tr>\n";
  for (int i = 0; i < rows; ++i) {
    page += "<tr><td><a href=\"/imv.asp?id=" + std::to_string(100000 + i) +
            "\" target=\"_blank\" class=\"link\"><span>";
    page += kTitles[i % std::size(kTitles)];
    page += " " + std::to_string(i) + "</span></a></td><td>MV</td></tr>\n";
  }
  page += "</table></body></html>\n";
  return ktv::Bytes(page);
}

enum class Settle { Model, Layout, Painted };

void SettleView(QAbstractItemView& view, Settle settle) {
  if (settle == Settle::Model) return;
  QApplication::processEvents();
  if (settle == Settle::Painted) view.viewport()->repaint();
}

struct Fixture {
  Fixture() : answer(MakeAnswer(kRows)) {
    ktv::InitResultPieces();
    window.show();
    QApplication::processEvents();
    // The titles as the scraper leaves them, for the batch baseline.
    Fill();
    for (int r = 0; r < window.Results()->rowCount(); ++r) {
      titles.push_back(window.Results()->RowText(r));
    }
    window.DeleteAllRows();
    QApplication::processEvents();
  }

  void Fill() {
    const ktv::Text page = ktv::ReplaceText(ktv::BytesToText(ktv::ConvertCharset(answer)), "\"",
                                            ktv::Text(), 1, std::nullopt, true);
    ktv::ScrapeResults(window, page);
    window.FlushRows();
  }

  void Finish(Settle settle) { SettleView(*window.ResultsList(), settle); }

  ktv::qt::QtMainWindow window;
  ktv::Bytes answer;
  std::vector<std::string> titles;
};

// Made on first use, destroyed in main while the QApplication still exists.
std::unique_ptr<Fixture> shared;

Fixture& Shared() {
  if (!shared) shared = std::make_unique<Fixture>();
  return *shared;
}

void PerRow(benchmark::State& state) {
  state.counters["ns_per_row"] =
      benchmark::Counter(static_cast<double>(kRows), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void Check(benchmark::State& state, Fixture& f) {
  if (f.window.Results()->rowCount() != kRows) state.SkipWithError("wrong row count");
}

void BM_AnswerToList(benchmark::State& state) {
  Fixture& f = Shared();
  const auto settle = static_cast<Settle>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    f.window.DeleteAllRows();
    QApplication::processEvents();
    state.ResumeTiming();
    f.Fill();
    f.Finish(settle);
  }
  Check(state, f);
  PerRow(state);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.answer.size()));
}

void BM_BatchBaseline(benchmark::State& state) {
  Fixture& f = Shared();
  const auto settle = static_cast<Settle>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    f.window.DeleteAllRows();
    QApplication::processEvents();
    std::vector<std::string> copy = f.titles;  // the strings exist before the batch
    state.ResumeTiming();
    f.window.Results()->SetRows(std::move(copy));
    f.Finish(settle);
  }
  Check(state, f);
  PerRow(state);
}

// The front-end's own part: the same titles through InsertRow, one at a time
// at the end of the list, as the scraper hands them over.
void BM_InsertRowEach(benchmark::State& state) {
  Fixture& f = Shared();
  const auto settle = static_cast<Settle>(state.range(0));
  std::vector<ktv::Text> texts;
  for (const std::string& t : f.titles) texts.emplace_back(t);
  for (auto _ : state) {
    state.PauseTiming();
    f.window.DeleteAllRows();
    QApplication::processEvents();
    state.ResumeTiming();
    for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
      f.window.InsertRow(i, texts[static_cast<std::size_t>(i)]);
    }
    f.window.FlushRows();
    f.Finish(settle);
  }
  Check(state, f);
  PerRow(state);
}

// For scale: Qt's stock string-list model behind a table view dressed like
// ours (same size, font, row height, column width), the titles already
// QStrings, set in one call.
void BM_StockModelBatch(benchmark::State& state) {
  Fixture& f = Shared();
  const auto settle = static_cast<Settle>(state.range(0));
  const QTableView* ours = f.window.ResultsList();
  QTableView view;
  QStringListModel model;
  view.setModel(&model);
  view.setGeometry(ours->geometry());
  view.setFont(ours->font());
  view.setShowGrid(true);
  view.setSelectionBehavior(QAbstractItemView::SelectRows);
  view.verticalHeader()->hide();
  view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view.verticalHeader()->setDefaultSectionSize(ours->verticalHeader()->defaultSectionSize());
  view.setColumnWidth(0, ours->columnWidth(0));
  view.show();
  QStringList titles;
  for (const std::string& t : f.titles) titles.push_back(ktv::qt::ToQString(std::string_view(t)));
  for (auto _ : state) {
    state.PauseTiming();
    model.setStringList({});
    QApplication::processEvents();
    QStringList copy = titles;
    copy.detach();
    state.ResumeTiming();
    model.setStringList(std::move(copy));
    SettleView(view, settle);
  }
  if (model.rowCount() != kRows) state.SkipWithError("wrong row count");
  PerRow(state);
}

// The path's steps one by one, for the breakdown.
void BM_Step_ConvertCharset(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(ktv::ConvertCharset(f.answer));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.answer.size()));
}

void BM_Step_RemoveQuotes(benchmark::State& state) {
  Fixture& f = Shared();
  const ktv::Text page = ktv::BytesToText(ktv::ConvertCharset(f.answer));
  for (auto _ : state) {
    benchmark::DoNotOptimize(ktv::ReplaceText(page, "\"", ktv::Text(), 1, std::nullopt, true));
  }
}

void BM_Step_ScrapeIntoList(benchmark::State& state) {
  Fixture& f = Shared();
  const ktv::Text page = ktv::ReplaceText(ktv::BytesToText(ktv::ConvertCharset(f.answer)), "\"",
                                          ktv::Text(), 1, std::nullopt, true);
  for (auto _ : state) {
    state.PauseTiming();
    f.window.DeleteAllRows();
    QApplication::processEvents();
    state.ResumeTiming();
    ktv::ScrapeResults(f.window, page);
    f.window.FlushRows();
    f.Finish(Settle::Painted);
  }
  Check(state, f);
}

BENCHMARK(BM_BatchBaseline)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnswerToList)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertRowEach)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockModelBatch)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step_ConvertCharset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step_RemoveQuotes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step_ScrapeIntoList)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  shared.reset();
  return 0;
}
