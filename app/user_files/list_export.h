// The list written to a file the user names: CSV for spreadsheet programs,
// TSV, or the titles alone, chosen by the file's extension.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/catalogue/song_list.h"

#include "text/text.h"

namespace ktv {

enum class ExportFormat { Csv, Tsv, Titles };

// .tsv and .txt (any case) name their formats; anything else is CSV.
ExportFormat ExportFormatFor(const std::string& path);

// One exported row, GBK as the list holds it; the addresses empty when they
// were not fetched.
struct ExportRow {
  Text query;  // the title searched; empty for a plain search
  Text id;
  Text title;
  Text netDisk;
  Text line2;
};

// The file's bytes, UTF-8 with a byte-order mark and CR LF line ends. CSV:
// the header row query,id,title,netdisk,line2 and RFC 4180 quoting. TSV: the
// same columns, every control byte in a cell made a space. In both, a cell
// that a spreadsheet would read as a formula is led by a quote mark (see
// table_cells.h). Titles: one a line.
std::string ExportBytes(const std::vector<ExportRow>& rows, ExportFormat format);

// Writes the rows to `path` atomically; false with *reason (UTF-8, the
// tool's words naming the file, the system's text after them) on failure.
// Only a regular file (or a link to one) is replaced, and no folder is made;
// a new file gets the user's umask, a replaced one keeps its mode.
bool ExportRows(const std::string& path, const std::vector<ExportRow>& rows,
                std::string* reason);

// The tool's own CSV or TSV export (its first line the list table's columns)
// as a song list: each row's query (its title where the row has none), one a
// line, the quote a formula got on the way out taken off again. nullopt for
// any other file.
std::optional<std::string> ExportedTitles(std::string_view bytes);

// A song list file read: an export of the tool's by its titles, any other
// file line by line (song_list.h).
SongList ReadListFile(std::string_view bytes);

}  // namespace ktv
