#include "platform/ui/local_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace ui {

std::filesystem::path localPath(const QString& fileName)
{
    return std::filesystem::path(QDir::toNativeSeparators(fileName).toStdWString());
}

QString qtFileName(const std::filesystem::path& path)
{
    return QString::fromStdWString(path.native());
}

std::vector<std::filesystem::path> commandLineFiles(int, char**)
{
    // argv is in the ANSI code page; Qt reads the UTF-16 command line and
    // leaves out what it took from argv.
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (!arguments.isEmpty() && arguments.front() == QLatin1String("--")) arguments.removeFirst();
    std::vector<std::filesystem::path> files;
    for (const QString& argument : arguments) files.push_back(localPath(QFileInfo(argument).absoluteFilePath()));
    return files;
}

}  // namespace ui
