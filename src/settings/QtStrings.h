// Text between the program's std::string (UTF-8) and Qt's QString, for the Qt code of
// settings/ and window/.
#pragma once

#include <QString>

#include <string>

namespace faldine {

inline QString ToQString(const std::string& text) { return QString::fromStdString(text); }

}  // namespace faldine
