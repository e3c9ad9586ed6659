/*
 * Builds errors for callers to throw and words caught exceptions for display. The errno overloads
 * translate the number through systemReason and pass it to the overloads taking words, which quote
 * the full path. Messages are kept without a closing dot where the report would add one:
 * systemReason trims the system's, and errorReportText appends its own at the end.
 */
#include "platform/text/errors.h"

#include "platform/text/cp1251.h"

#include <cstring>
#include <new>

namespace text {
namespace {

std::string fullPath(const std::filesystem::path& path)
{
    // With an error_code, a failure to resolve the path does not throw while another error is
    // being built; the path is then shown as given.
    std::error_code ec;
    auto absolute = std::filesystem::absolute(path, ec);
    // UTF-8 like every message, whatever the platform keeps paths in.
    const std::u8string utf8 = (ec ? path : absolute).lexically_normal().u8string();
    return std::string(utf8.begin(), utf8.end());
}

}  // namespace

Error listIndexError(long long index)
{
    return Error("List index out of bounds (" + std::to_string(index) + ")");
}

Error cannotOpenFile(const std::filesystem::path& path, int errnum)
{
    return cannotOpenFile(path, systemReason(errnum));
}

Error cannotCreateFile(const std::filesystem::path& path, int errnum)
{
    return cannotCreateFile(path, systemReason(errnum));
}

Error cannotOpenFile(const std::filesystem::path& path, std::string_view reason)
{
    return Error("Cannot open file \"" + fullPath(path) + "\". " + std::string(reason));
}

Error cannotCreateFile(const std::filesystem::path& path, std::string_view reason)
{
    return Error("Cannot create file \"" + fullPath(path) + "\". " + std::string(reason));
}

Error streamWriteError()
{
    return Error("Stream write error");
}

Error oldContentKeptAside(const std::filesystem::path& path, const std::filesystem::path& copy)
{
    return Error("Файл \"" + fullPath(path) +
                 "\" записан не полностью, и вернуть его прежнее содержимое не удалось; "
                 "оно сохранено в \"" + fullPath(copy) + "\"");
}

Error invalidInteger(std::string_view cp1251Text)
{
    std::string message = "'";
    message += cp1251ToUtf8(cp1251Text);
    message += "' is not a valid integer value";
    return Error(message);
}

Error memoCapacityExceeded()
{
    return Error("Text exceeds memo capacity");
}

std::string messageOf(const std::exception& error)
{
    // The what() of bad_alloc differs between standard libraries, so the type is tested before the
    // text is used.
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return "Out of memory";
    return error.what();
}

std::string systemReason(int errnum)
{
    std::string reason = std::strerror(errnum);
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ' ||
                               reason.back() == '\t' || reason.back() == '\n' ||
                               reason.back() == '\r'))
        reason.pop_back();
    return reason;
}

std::string errorReportText(std::string_view message)
{
    std::string shown(message);
    // Compared as unsigned, since a Cyrillic letter ends in a UTF-8 byte from 0x80 on, negative
    // where char is signed. "(5)" ends in 0x29, below 0x2E, and stays; "value" gains a dot.
    if (!shown.empty() && static_cast<unsigned char>(shown.back()) > '.')
        shown += '.';
    return shown;
}

}  // namespace text
