// Writing the list to a file; see list_export.h.
#include "app/user_files/list_export.h"

namespace ktv {

ExportFormat ExportFormatFor(const std::string&) { return ExportFormat::Csv; }
std::string ExportBytes(const std::vector<ExportRow>&, ExportFormat) { return {}; }
bool ExportRows(const std::string&, const std::vector<ExportRow>&, std::string*) { return false; }

}  // namespace ktv
