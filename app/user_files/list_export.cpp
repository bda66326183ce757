// Writing the list to a file; see list_export.h.
#include "app/user_files/list_export.h"

#include <cctype>
#include <string_view>
#include <utility>

#include "app/user_files/table_cells.h"
#include "app/user_files/user_files.h"
#include "text/charset.h"

namespace ktv {
namespace {

bool EndsWithNoCase(const std::string& path, std::string_view end) {
  if (path.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i) {
    const auto c = static_cast<unsigned char>(path[path.size() - end.size() + i]);
    if (std::tolower(c) != end[i]) return false;
  }
  return true;
}

}  // namespace

ExportFormat ExportFormatFor(const std::string& path) {
  if (EndsWithNoCase(path, ".tsv")) return ExportFormat::Tsv;
  if (EndsWithNoCase(path, ".txt")) return ExportFormat::Titles;
  return ExportFormat::Csv;
}

std::string ExportBytes(const std::vector<ExportRow>& rows, ExportFormat format) {
  std::string out;
  if (format == ExportFormat::Titles) {
    for (const ExportRow& row : rows) {
      std::string title = AnsiToUtf8(row.title).str();
      AppendTsvCell(out, title, FormulaGuard::Off);  // one title a line, whatever it holds
      out += '\n';
    }
    return out;
  }
  const bool csv = format == ExportFormat::Csv;
  const char* const end = csv ? "\r\n" : "\n";
  if (csv) out += "\xEF\xBB\xBF";  // so that spreadsheet programs read UTF-8
  out += csv ? "query,id,title,netdisk,line2" : "query\tid\ttitle\tnetdisk\tline2";
  out += end;
  for (const ExportRow& row : rows) {
    bool first = true;
    for (const Text* cell : {&row.query, &row.id, &row.title, &row.netDisk, &row.line2}) {
      if (!std::exchange(first, false)) out += csv ? ',' : '\t';
      const std::string utf8 = AnsiToUtf8(*cell).str();
      csv ? AppendCsvCell(out, utf8) : AppendTsvCell(out, utf8, FormulaGuard::On);
    }
    out += end;
  }
  return out;
}

bool ExportRows(const std::string& path, const std::vector<ExportRow>& rows,
                std::string* reason) {
  return ReplaceFileContents(path, ExportBytes(rows, ExportFormatFor(path)), reason,
                             WriteStop::None, MissingFolder::Refuse);
}

}  // namespace ktv
