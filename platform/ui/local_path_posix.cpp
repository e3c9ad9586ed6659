/*
 * Converts file names between Qt strings and the file system's own bytes, and makes full paths of
 * the command line's arguments.
 */
#include "platform/ui/local_path.h"

#include <QByteArray>
#include <QFile>

#include <string_view>
#include <system_error>

namespace ui {

std::filesystem::path localPath(const QString& fileName)
{
    return std::filesystem::path(QFile::encodeName(fileName).toStdString());
}

QString qtFileName(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

std::vector<std::filesystem::path> commandLineFiles(int argc, char** argv)
{
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        // Dropped as the first argument alone: a later "--" is taken as a file name.
        if (i == 1 && std::string_view(argv[i]) == "--") continue;
        std::error_code error;
        const std::filesystem::path given(argv[i]);
        const std::filesystem::path absolute = std::filesystem::absolute(given, error);
        // If no full path can be made, the argument is kept as given.
        files.push_back(error ? given : absolute);
    }
    return files;
}

}  // namespace ui
