#pragma once
// What the Windows implementations of the platform facilities share: UTF-16
// for the system's calls, and the system's reasons in the words the program
// shows on every platform.

#include <string>
#include <string_view>

namespace text::windows {

// UTF-8 to UTF-16 and back; malformed sequences become U+FFFD.
std::wstring toWide(std::string_view utf8);
std::string fromWide(std::wstring_view utf16);

// The reason for a GetLastError() code: the C library's words where the
// error has an errno twin (so "Permission denied" reads as on Linux), the
// system's English message otherwise.
std::string reason(unsigned long error);

// The console (its HANDLE) behind a C library descriptor, or nullptr where
// the descriptor is no console.
void* consoleOf(int fd);

}  // namespace text::windows
