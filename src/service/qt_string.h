#pragma once
// The model's texts are UTF-8 std::strings; Qt takes them as QString.
#include <QString>
#include <string>

namespace qv {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace qv
