// The rows of the tables the tool writes: the export's CSV and TSV and the
// command line's TSV, all UTF-8, through one writer. A cell comes from the
// catalogue or a list file, so it may hold line breaks, tabs, quotes or a
// spreadsheet formula.
#pragma once

#include <string>
#include <string_view>

namespace ktv {

// Whether a cell that a spreadsheet would run as a formula is kept text.
enum class FormulaGuard { Off, On };

// Whether a cell, as written, would be read as a formula: after any quote
// marks and spaces a spreadsheet may drop or trim, it starts with = + - @,
// a tab or CR.
bool LooksLikeFormula(std::string_view cell);

// A TSV cell: every control byte a space (a TAB or a line break would make
// another cell or row), then, guarded, led by ' when it looks like a formula.
void AppendTsvCell(std::string& out, std::string_view utf8, FormulaGuard guard);

// A CSV cell: quoted as RFC 4180 wants when it holds , " CR or LF, and led by
// ' inside the quotes when it looks like a formula.
void AppendCsvCell(std::string& out, std::string_view utf8);

// How a table is written: CSV and TSV for spreadsheet programs (a formula
// kept text, CR LF), TSV for scripts (cells as they came, but for the control
// bytes that would break a row; LF), or one cell a line for Notepad (CR LF).
enum class TableStyle { Csv, Tsv, ScriptTsv, Lines };

// Writes one row after another into `out`: Cell for each cell in order, then
// End. The separator, the cell rule and the line end come from the style.
class TableRowWriter {
 public:
  TableRowWriter(std::string& out, TableStyle style) : out_(out), style_(style) {}
  void Cell(std::string_view utf8);
  void End();

 private:
  std::string& out_;
  TableStyle style_;
  bool first_ = true;
};

}  // namespace ktv
