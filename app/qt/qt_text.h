// GBK texts of the core <-> QString at the toolkit boundary.
#pragma once

#include <QString>

#include "text/text.h"

namespace ktv::qt {

QString ToQString(const Text& text);
QString ToQString(std::string_view gbk);
Text FromQString(const QString& s);

}  // namespace ktv::qt
