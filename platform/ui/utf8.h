#pragma once
// A UTF-8 text of the program's own (program.h, the box texts) as Qt's.

#include <QString>

#include <string_view>

namespace ui {

inline QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace ui
