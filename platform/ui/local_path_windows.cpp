/*
 * Turns forward slashes into backslashes and builds the path from UTF-16.
 */
#include "platform/ui/local_path.h"

#include <QDir>

namespace ui {

std::filesystem::path localPath(const QString& fileName)
{
    return std::filesystem::path(QDir::toNativeSeparators(fileName).toStdWString());
}

}  // namespace ui
