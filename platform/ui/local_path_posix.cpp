/*
 * Uses QFile::encodeName, so the bytes match Qt's own file calls.
 */
#include "platform/ui/local_path.h"

#include <QFile>

namespace ui {

std::filesystem::path localPath(const QString& fileName)
{
    return std::filesystem::path(QFile::encodeName(fileName).toStdString());
}

}  // namespace ui
