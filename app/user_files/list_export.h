// The list written to a file the user names: CSV for spreadsheet programs,
// TSV, or the titles alone, chosen by the file's extension.
#pragma once

#include <string>
#include <vector>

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

// The file's bytes, UTF-8. CSV: a byte-order mark, the header row
// query,id,title,netdisk,line2, RFC 4180 quoting and CR LF. TSV: the same
// columns, every control byte in a cell made a space. In both, a cell that a
// spreadsheet would read as a formula is led by a quote mark (see
// table_cells.h). Titles: one a line.
std::string ExportBytes(const std::vector<ExportRow>& rows, ExportFormat format);

// Writes the rows to `path` atomically; false with *reason (UTF-8) on failure.
// Only a regular file (or a link to one) is replaced, and no folder is made.
bool ExportRows(const std::string& path, const std::vector<ExportRow>& rows,
                std::string* reason);

}  // namespace ktv
