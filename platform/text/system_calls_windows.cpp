/*
 * Converts text between UTF-8 and the UTF-16 of the system's calls, words error codes, and finds
 * the console behind a descriptor. An error code is first matched to an errno value and worded by
 * systemReason; the others go through FormatMessageW, whose UTF-16 result fromWide converts.
 */
#include "platform/text/system_calls_windows.h"

#include "platform/text/errors.h"

#include <windows.h>
#include <io.h>

#include <cerrno>

namespace text::windows {

std::wstring toWide(std::string_view utf8)
{
    // The system's converter rejects a length of zero, so empty text is answered here.
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    // With no output buffer the call only measures; the second call fills a string of that size.
    // As the input length is explicit, no terminator is counted.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string fromWide(std::wstring_view utf16)
{
    if (utf16.empty()) return {};
    const int size = static_cast<int>(utf16.size());
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::string reason(unsigned long error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return systemReason(EACCES);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        return systemReason(ENOENT);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return systemReason(EEXIST);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return systemReason(ENOSPC);
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return systemReason(ENOMEM);
    default:
        break;
    }
    // FormatMessageW allocates the buffer and stores its address here, so it must be released with
    // LocalFree, after the text has been copied out.
    wchar_t* message = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
        reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::string text = length > 0 ? fromWide({message, length}) : "Windows error " + std::to_string(error);
    ::LocalFree(message);
    // System messages usually end in a full stop and a line break, which would not fit inside a
    // longer sentence.
    while (!text.empty() && (text.back() == '.' || text.back() == ' ' || text.back() == '\r' ||
                             text.back() == '\n'))
        text.pop_back();
    return text;
}

void* consoleOf(int fd)
{
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    DWORD mode = 0;
    // GetConsoleMode fails for files and pipes, which is what tells them from a console.
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) ? handle : nullptr;
}

}  // namespace text::windows
