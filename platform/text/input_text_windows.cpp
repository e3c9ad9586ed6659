#include "platform/text/input_text.h"

#include "platform/text/errors.h"
#include "platform/text/system_calls_windows.h"

#include <windows.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <stdexcept>

namespace text {

// Read, not mapped: a console gives its text only to ReadConsoleW.
bool InputText::mapRest() { return false; }

void InputText::releaseMappedBefore(std::size_t) {}

void InputText::unmap() {}

// A console gives what the user types up to Ctrl+Z, in UTF-8; Ctrl+Z ends
// it as a zero byte would.
bool InputText::readMore(std::size_t most)
{
    if (const HANDLE console = windows::consoleOf(fd_)) {
        wchar_t typed[4096];
        DWORD got = 0;
        if (!::ReadConsoleW(console, typed, static_cast<DWORD>(std::size(typed)), &got, nullptr))
            throw std::runtime_error(windows::reason(::GetLastError()));
        if (got == 0) return false;
        std::wstring_view piece(typed, got);
        const std::size_t end = piece.find(L'\x1A');
        std::string utf8 = windows::fromWide(piece.substr(0, end));
        if (end != std::wstring_view::npos) utf8 += '\0';
        if (buffer_.size() < filled_ + utf8.size()) buffer_.resize(filled_ + utf8.size());
        utf8.copy(buffer_.data() + filled_, utf8.size());
        filled_ += utf8.size();
        return !utf8.empty();
    }
    for (;;) {
        const int got = ::_read(fd_, buffer_.data() + filled_, static_cast<unsigned>(std::min<std::size_t>(most, INT_MAX)));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw std::runtime_error(systemReason(errno));
        filled_ += static_cast<std::size_t>(got);
        return got > 0;
    }
}

}  // namespace text
