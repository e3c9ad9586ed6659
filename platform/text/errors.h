#pragma once
// Errors that end a command with the error report, and the silent stop.
// Messages are UTF-8; the platform's own texts stay English, as users of the
// program know them.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace text {

// An error whose message the error report shows.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Ends the current command quietly; what it did so far stays done.
struct SilentStop {};

// "List index out of bounds (%d)".
Error listIndexError(long long index);
// "Cannot open file "%s". %s" with the full path and the system's reason.
Error cannotOpenFile(const std::filesystem::path& path, int errnum);
// "Cannot create file "%s". %s" with the full path and the system's reason.
Error cannotCreateFile(const std::filesystem::path& path, int errnum);
// The same two with the system's reason in words, for a system whose errors
// are no errno values.
Error cannotOpenFile(const std::filesystem::path& path, std::string_view reason);
Error cannotCreateFile(const std::filesystem::path& path, std::string_view reason);
// "Stream write error".
Error streamWriteError();
// A file written in place that could not be given its old content back
// after a failed write: says where the copy of that content is kept.
Error oldContentKeptAside(const std::filesystem::path& path, const std::filesystem::path& copy);
// "'%s' is not a valid integer value"; the text is Windows-1251.
Error invalidInteger(std::string_view cp1251Text);
// "Text exceeds memo capacity".
Error memoCapacityExceeded();

// The message the error report shows for an error that ends a command;
// running out of memory has the one text "Out of memory" everywhere.
std::string messageOf(const std::exception& error);

// The system's reason for errnum, final dots and blanks cut off.
std::string systemReason(int errnum);

// The text the error report shows: "." appended unless the message is empty
// or ends in a character whose code is at most that of ".".
std::string errorReportText(std::string_view message);

}  // namespace text
