// A 10,000-row results page, from the answer bytes to a filled list in the
// real window (the in-place conversion with quote removal, the page cut into rows and
// the list's SetRows),
// beside a plain pipeline doing the same work: iconv from UTF-8 to GBK, quotes
// removed, rows split and titles cut with std::string, and a plain model over
// the GBK titles filled in one reset, behind a view dressed like ours.
//
// Each figure is taken three ways: rows handed to the view ("model"), the
// view's pending layout done ("layout"), and the list painted ("painted").
// Run with QT_QPA_PLATFORM=offscreen (the default here).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QStringListModel>
#include <QTableView>
#include <iconv.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/window/commands.h"
#include "bench/answer_server.h"
#include "bench/page_rows.h"
#include "app/catalogue/scraper.h"
#include "app/qt/qt_text.h"
#include "app/qt/qt_window.h"
#include "text/charset.h"
#include "text/text_ops.h"

namespace {

constexpr int kRows = 10000;

enum class Settle { Model, Layout, Painted };

void SettleView(QAbstractItemView& view, Settle settle) {
  if (settle == Settle::Model) return;
  QApplication::processEvents();
  if (settle == Settle::Painted) view.viewport()->repaint();
}

struct Fixture {
  Fixture() : answer(ktv::bench::ResultsAnswer(kRows)) {
    window.show();
    QApplication::processEvents();
    // The titles as the scraper leaves them, for the per-row and stock runs.
    Fill();
    for (int r = 0; r < window.RowCount(); ++r) titles.push_back(window.RowTitle(r).str());
    window.DeleteAllRows();
    QApplication::processEvents();
  }

  void Fill() {
    const ktv::Text page = ktv::ReplaceText(ktv::BytesToText(ktv::ConvertCharset(answer)), "\"",
                                            ktv::Text(), 1, std::nullopt, true);
    ktv::bench::ShowPage(window.commands(), window, page);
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
    f.window.commands().ClearResults(f.window);
    QApplication::processEvents();
    state.ResumeTiming();
    f.Fill();
    f.Finish(settle);
  }
  Check(state, f);
  PerRow(state);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.answer.size()));
}

// The plain pipeline's model: GBK titles, converted when the view asks, set
// in one reset.
class PlainModel final : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : 1;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return ktv::qt::ToQString(std::string_view(rows_[static_cast<std::size_t>(index.row())]));
  }
  void SetRows(std::vector<std::string> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
  }

 private:
  std::vector<std::string> rows_;
};

// UTF-8 to GBK with one iconv call over the whole answer.
std::string PlainToGbk(const ktv::Bytes& utf8) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  std::string out(utf8.size(), '\0');  // GBK never needs more bytes than UTF-8
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* to = out.data();
  std::size_t outLeft = out.size();
  iconv(cd, &in, &inLeft, &to, &outLeft);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

// The page's titles, cut the way the scraper cuts them.
std::vector<std::string> PlainTitles(std::string page) {
  std::erase(page, '"');
  const std::string_view row = ktv::kRowMarker, start = ktv::kTitleStart, end = ktv::kTitleEnd;
  std::vector<std::string> titles;
  std::size_t at = page.find(row);
  while (at != std::string::npos) {
    const std::size_t next = page.find(row, at + row.size());
    const std::string_view piece =
        std::string_view(page).substr(at, next == std::string::npos ? std::string::npos : next - at);
    const std::size_t a = piece.find(start);
    const std::size_t b = a == std::string_view::npos ? a : piece.find(end, a + start.size());
    titles.emplace_back(b == std::string_view::npos ? std::string_view()
                                                    : piece.substr(a + start.size(), b - a - start.size()));
    at = next;
  }
  return titles;
}

// A table view dressed like ours: same size, font, row height, column width.
void DressLike(QTableView& view, const QTableView& ours) {
  view.setGeometry(ours.geometry());
  view.setFont(ours.font());
  view.setShowGrid(true);
  view.setSelectionBehavior(QAbstractItemView::SelectRows);
  view.verticalHeader()->hide();
  view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view.verticalHeader()->setDefaultSectionSize(ours.verticalHeader()->defaultSectionSize());
  view.setColumnWidth(0, ours.columnWidth(0));
}

// The baseline: the same work as BM_AnswerToList in plain code.
void BM_PlainPipeline(benchmark::State& state) {
  Fixture& f = Shared();
  const auto settle = static_cast<Settle>(state.range(0));
  QTableView view;
  PlainModel model;
  view.setModel(&model);
  DressLike(view, *f.window.ResultsList());
  view.show();
  for (auto _ : state) {
    state.PauseTiming();
    model.SetRows({});
    QApplication::processEvents();
    state.ResumeTiming();
    model.SetRows(PlainTitles(PlainToGbk(f.answer)));
    SettleView(view, settle);
  }
  if (model.rowCount() != kRows) state.SkipWithError("wrong row count");
  const QString last = model.data(model.index(kRows - 1, 0), Qt::DisplayRole).toString();
  if (ktv::qt::FromQString(last).str() != f.titles.back()) state.SkipWithError("titles differ");
  PerRow(state);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.answer.size()));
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
  DressLike(view, *ours);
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
    f.window.commands().ClearResults(f.window);
    QApplication::processEvents();
    state.ResumeTiming();
    ktv::bench::ShowPage(f.window.commands(), f.window, page);
    f.Finish(Settle::Painted);
  }
  Check(state, f);
}

BENCHMARK(BM_PlainPipeline)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnswerToList)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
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
