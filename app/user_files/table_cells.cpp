// The cells of the tables the tool writes; see table_cells.h.
#include "app/user_files/table_cells.h"

#include "text/ascii.h"

namespace ktv {

bool LooksLikeFormula(std::string_view cell) {
  // A quote a spreadsheet drops (a TSV reader takes a leading one as the
  // start of a quoted cell) or a space it trims must not uncover a formula.
  const std::size_t start = cell.find_first_not_of("\" ");
  if (start == std::string_view::npos) return false;
  const char c = cell[start];
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

void AppendTsvCell(std::string& out, std::string_view utf8, FormulaGuard guard) {
  const std::size_t from = out.size();
  out += utf8;
  for (std::size_t i = from; i < out.size(); ++i) {
    if (IsControlByte(out[i])) out[i] = ' ';
  }
  // Judged on the cell as written, so the spaces above count as spaces.
  if (guard == FormulaGuard::On &&
      LooksLikeFormula(std::string_view(out).substr(from))) {
    out.insert(from, 1, '\'');
  }
}

void AppendCsvCell(std::string& out, std::string_view utf8) {
  const bool formula = LooksLikeFormula(utf8);
  const bool quoted = formula || utf8.find_first_of(",\"\r\n") != std::string_view::npos;
  if (quoted) out += '"';
  if (formula) out += '\'';
  for (const char c : utf8) {
    if (c == '"') out += '"';
    out += c;
  }
  if (quoted) out += '"';
}

void TableRowWriter::Cell(std::string_view utf8) {
  if (!first_) out_ += style_ == TableStyle::Csv ? ',' : '\t';
  first_ = false;
  switch (style_) {
    case TableStyle::Csv:
      AppendCsvCell(out_, utf8);
      break;
    case TableStyle::Tsv:
      AppendTsvCell(out_, utf8, FormulaGuard::On);
      break;
    case TableStyle::ScriptTsv:
    case TableStyle::Lines:
      AppendTsvCell(out_, utf8, FormulaGuard::Off);
      break;
  }
}

void TableRowWriter::End() {
  out_ += style_ == TableStyle::ScriptTsv ? "\n" : "\r\n";
  first_ = true;
}

}  // namespace ktv
