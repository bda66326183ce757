// Writing the list to a file; see list_export.h.
#include "app/user_files/list_export.h"

#include <cctype>
#include <string_view>

#include "app/user_files/table_cells.h"
#include "app/user_files/user_files.h"
#include "app/catalogue/song_list.h"
#include "app/words/ui_texts.h"
#include "text/ascii.h"
#include "text/charset.h"

namespace ktv {
namespace {

// The header line of an export in `separator`'s format, without its end.
std::string HeaderLine(char separator) {
  std::string line;
  for (const std::string_view name : kListTableColumns) {
    if (!line.empty()) line += separator;
    line += name;
  }
  return line;
}

// A cell as it was before the export guarded it against formulas.
std::string_view Unguarded(std::string_view cell) {
  if (!cell.empty() && cell.front() == '\'' && LooksLikeFormula(cell.substr(1))) {
    cell.remove_prefix(1);
  }
  return cell;
}

// The list line of one exported row: its query, else its title, on one line.
void AppendListLine(std::string& out, const std::vector<std::string>& cells) {
  std::string_view title = cells.empty() ? std::string_view() : Unguarded(cells[0]);
  if (title.empty() && cells.size() > 2) title = Unguarded(cells[2]);
  for (const char c : title) out += c == '\r' || c == '\n' ? ' ' : c;
  out += '\n';
}

// The records of CSV text as RFC 4180 reads them: a quoted cell may hold the
// separator, line breaks and doubled quotes.
std::string CsvTitles(std::string_view text) {
  std::string out;
  std::vector<std::string> cells(1);
  bool quoted = false;
  bool any = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c != '"') {
        cells.back() += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        cells.back() += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"' && cells.back().empty()) {
      quoted = any = true;
    } else if (c == ',') {
      cells.emplace_back();
      any = true;
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (any || !cells.back().empty()) AppendListLine(out, cells);
      cells.assign(1, std::string());
      any = false;
    } else {
      cells.back() += c;
    }
  }
  if (any || !cells.back().empty()) AppendListLine(out, cells);
  return out;
}

// TSV's rows, one a line (CR LF, LF or CR), cells between tabs.
std::string TsvTitles(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty()) continue;  // the LF of a CR LF, or a blank line
    std::vector<std::string> cells(1);
    for (const char c : line) {
      if (c == '\t') {
        cells.emplace_back();
      } else {
        cells.back() += c;
      }
    }
    AppendListLine(out, cells);
  }
  return out;
}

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
  // Every format opens with a byte-order mark and ends its lines with CR LF,
  // so that Windows' spreadsheet programs and Notepad read the Chinese right.
  std::string out = "\xEF\xBB\xBF";
  if (format == ExportFormat::Titles) {
    // One title a line, whatever it holds: a line is a cell of its own.
    TableRowWriter line(out, TableStyle::Lines);
    for (const ExportRow& row : rows) {
      line.Cell(Utf8Of(row.title).view());
      line.End();
    }
    return out;
  }
  TableRowWriter table(out, format == ExportFormat::Csv ? TableStyle::Csv : TableStyle::Tsv);
  for (const std::string_view name : kListTableColumns) table.Cell(name);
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
  WriteTrouble trouble;
  if (ReplaceFileContents(path, ExportBytes(rows, ExportFormatFor(path)), nullptr,
                          WriteStop::None, FileOwner::User, &trouble)) {
    return true;
  }
  if (reason) {
    const ui::UiText words = trouble.kind == WriteFailure::NoFolder       ? ui::kWriteNoFolder
                             : trouble.kind == WriteFailure::NoPermission ? ui::kWriteNoPermission
                             : trouble.kind == WriteFailure::DiskFull     ? ui::kWriteDiskFull
                             : trouble.kind == WriteFailure::ReadOnly     ? ui::kWriteReadOnly
                             : trouble.kind == WriteFailure::NotRegularFile ? ui::kWriteNotFile
                                                                          : ui::kWriteOther;
    *reason = ui::FillUtf8(ui::kFileTrouble, TerminalSafe(path), words.Utf8());
    // The system's own text stays as a detail, for whoever looks further.
    if (!trouble.system.empty()) *reason += "（" + trouble.system + "）";
  }
  return false;
}

std::optional<std::string> ExportedTitles(std::string_view bytes) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (bytes.substr(0, kBom.size()) == kBom) bytes.remove_prefix(kBom.size());
  const std::size_t end = bytes.find_first_of("\r\n");
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view first = bytes.substr(0, end);
  const std::string_view rest = bytes.substr(end);
  if (first == HeaderLine(',')) return CsvTitles(rest);
  if (first == HeaderLine('\t')) return TsvTitles(rest);
  return std::nullopt;
}

SongList ReadListFile(std::string_view bytes) {
  // Past the list's limit an export is not unpacked: the reader refuses it whole.
  if (bytes.size() > kMostSongListBytes) return ReadSongList(bytes);
  if (const std::optional<std::string> titles = ExportedTitles(bytes)) return ReadSongList(*titles);
  return ReadSongList(bytes);
}

}  // namespace ktv
