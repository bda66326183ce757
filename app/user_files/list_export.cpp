// Writing the list to a file; see list_export.h.
#include "app/user_files/list_export.h"

#include <cctype>
#include <string_view>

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
    // One title a line, whatever it holds: a line is a cell of its own.
    TableRowWriter line(out, TableStyle::ScriptTsv);
    for (const ExportRow& row : rows) {
      line.Cell(Utf8Of(row.title).view());
      line.End();
    }
    return out;
  }
  const bool csv = format == ExportFormat::Csv;
  if (csv) out += "\xEF\xBB\xBF";  // so that spreadsheet programs read UTF-8
  TableRowWriter table(out, csv ? TableStyle::Csv : TableStyle::Tsv);
  for (const char* name : {"query", "id", "title", "netdisk", "line2"}) table.Cell(name);
  table.End();
  for (const ExportRow& row : rows) {
    for (const Text* cell : {&row.query, &row.id, &row.title, &row.netDisk, &row.line2}) {
      table.Cell(Utf8Of(*cell).view());
    }
    table.End();
  }
  return out;
}

bool ExportRows(const std::string& path, const std::vector<ExportRow>& rows,
                std::string* reason) {
  return ReplaceFileContents(path, ExportBytes(rows, ExportFormatFor(path)), reason,
                             WriteStop::None, MissingFolder::Refuse);
}

}  // namespace ktv
