// Writing the list to a file; see list_export.h.
#include "app/user_files/list_export.h"

#include <cctype>
#include <string_view>
#include <utility>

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

// A spreadsheet reads a cell starting so as a formula (or, for tab and CR,
// strips them and may then read one); a leading quote mark keeps it text.
bool LooksLikeFormula(std::string_view cell) {
  return !cell.empty() && (cell[0] == '=' || cell[0] == '+' || cell[0] == '-' || cell[0] == '@' ||
                           cell[0] == '\t' || cell[0] == '\r');
}

void AppendCsvCell(std::string& out, std::string_view cell) {
  const bool formula = LooksLikeFormula(cell);
  const bool quoted = formula || cell.find_first_of(",\"\r\n") != std::string_view::npos;
  if (quoted) out += '"';
  if (formula) out += '\'';
  for (const char c : cell) {
    if (c == '"') out += '"';
    out += c;
  }
  if (quoted) out += '"';
}

void AppendTsvCell(std::string& out, std::string_view cell) {
  for (const char c : cell) out += c == '\t' || c == '\r' || c == '\n' ? ' ' : c;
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
      AppendTsvCell(out, title);  // one title a line, whatever it holds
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
      csv ? AppendCsvCell(out, utf8) : AppendTsvCell(out, utf8);
    }
    out += end;
  }
  return out;
}

bool ExportRows(const std::string& path, const std::vector<ExportRow>& rows,
                std::string* reason) {
  return ReplaceFileContents(path, ExportBytes(rows, ExportFormatFor(path)), reason);
}

}  // namespace ktv
