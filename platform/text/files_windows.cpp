#include "platform/text/files.h"

#include "platform/text/errors.h"
#include "platform/text/internal/file_reading.h"
#include "platform/text/internal/files_platform.h"
#include "platform/text/system_calls_windows.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

namespace text {
namespace {

namespace fs = std::filesystem;

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    // False when closing loses what was written.
    bool close()
    {
        const bool closed = !valid() || ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

DWORD attributesOf(const fs::path& path)
{
    return ::GetFileAttributesW(path.c_str());
}

bool isFolder(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The reason for an error about the path: a path that runs through a file
// says so, as it does on Linux, where Windows only finds no path.
std::string reasonFor(const fs::path& path, DWORD error)
{
    if (error == ERROR_PATH_NOT_FOUND) {
        for (fs::path step = path.parent_path(); step.has_relative_path(); step = step.parent_path()) {
            const DWORD attributes = attributesOf(step);
            if (attributes == INVALID_FILE_ATTRIBUTES) continue;
            if (!isFolder(attributes)) return systemReason(ENOTDIR);
            break;
        }
    }
    return windows::reason(error);
}

// --- Replacing ---------------------------------------------------------

using files::folderOf;
using files::kRandomLetters;

// The prefix as the system's wide calls take it (it is ASCII).
const std::wstring kTemporaryPrefix(files::kTemporaryPrefix.begin(), files::kTemporaryPrefix.end());

bool writeAllTo(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        if (!::WriteFile(file, bytes.data(), piece, &written, nullptr)) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// The new content in a file of its own beside the target, shared with
// nobody while it is written, so that no other writer takes it for one a
// killed writer left; removed unless it was put in place. (ReplaceFileW
// needs it closed: between that and the replace, another writer may take it
// away, and then the replace fails and the target stays as it was.)
class TemporaryFile {
public:
    TemporaryFile(const fs::path& folder, const fs::path& reportedPath)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            name_ = folder / files::randomTemporaryName(files::kTemporaryPrefix);
            file_ = ::CreateFileW(name_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file_ != INVALID_HANDLE_VALUE) return;
            const DWORD error = ::GetLastError();
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
                name_.clear();
                throw cannotCreateFile(reportedPath, windows::reason(error));
            }
        }
        name_.clear();
        throw cannotCreateFile(reportedPath, systemReason(EEXIST));
    }
    ~TemporaryFile()
    {
        closeFile();
        if (!name_.empty()) ::DeleteFileW(name_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const fs::path& name() const { return name_; }

    // Writes the bytes and closes the file with them on the disk; false
    // when that fails (GetLastError tells why).
    bool write(std::string_view bytes)
    {
        return writeAllTo(file_, bytes) && ::FlushFileBuffers(file_) && closeFile();
    }
    void complete(std::string_view bytes)
    {
        if (!write(bytes)) throw streamWriteError();
    }
    // The name now belongs to the target.
    void letGoOfName() { name_.clear(); }

private:
    bool closeFile()
    {
        const bool closed = file_ == INVALID_HANDLE_VALUE || ::CloseHandle(file_);
        file_ = INVALID_HANDLE_VALUE;
        return closed;
    }

    fs::path name_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
};

// Removes the new contents' files in the folder that no writer holds open:
// what a writer killed before putting its file in place left.
void removeAbandonedTemporaryFiles(const fs::path& folder)
{
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = (folder / (kTemporaryPrefix + L"*")).wstring();
    const HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    std::vector<fs::path> names;
    do {
        const std::wstring_view name = found.cFileName;
        if (name.size() == kTemporaryPrefix.size() + kRandomLetters &&
            (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            names.push_back(folder / name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    for (const fs::path& name : names) {
        // Shared with nobody, it opens only where no writer holds it.
        const HANDLE file = ::CreateFileW(name.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                          FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT,
                                          nullptr);
        if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    }
}

// A console shows Unicode whatever its code page: the bytes are UTF-8 where
// they are valid UTF-8, else Windows-1251, the rule the program reads texts by.
bool writeToConsole(HANDLE console, std::string_view bytes)
{
    const auto size = static_cast<int>(bytes.size());
    UINT codePage = CP_UTF8;
    int length = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (length == 0) {
        codePage = 1251;
        length = ::MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), length);
    std::wstring_view rest = wide;
    while (!rest.empty()) {
        DWORD written = 0;
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1 << 14));
        if (!::WriteConsoleW(console, rest.data(), piece, &written, nullptr) || written == 0)
            return false;
        rest.remove_prefix(written);
    }
    return true;
}

// What the user types into the console up to Ctrl+Z (or the console's end),
// in UTF-8, cut at a zero character as a text is.
std::string readFromConsole(HANDLE console, std::size_t ceiling)
{
    std::string text;
    wchar_t buffer[4096];
    for (;;) {
        DWORD got = 0;
        if (!::ReadConsoleW(console, buffer, static_cast<DWORD>(std::size(buffer)), &got, nullptr))
            throw std::runtime_error(windows::reason(::GetLastError()));
        if (got == 0) break;
        std::wstring_view piece(buffer, got);
        const std::size_t end = piece.find_first_of(std::wstring_view(L"\x1A\0", 2));
        const std::string utf8 = windows::fromWide(piece.substr(0, end));
        if (utf8.size() > ceiling - text.size()) throw std::bad_alloc();
        text += utf8;
        if (end != std::wstring_view::npos) break;
    }
    return text;
}

}  // namespace

std::string files::readBytes(const fs::path& path, bool endAtZero, std::size_t enough)
{
    if (isFolder(attributesOf(path))) throw cannotOpenFile(path, EISDIR);
    // Others may go on reading the text, but nobody changes it meanwhile.
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw cannotOpenFile(path, reasonFor(path, ::GetLastError()));
    // The descriptor owns the handle from here on.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(file);
        throw cannotOpenFile(path, errno);
    }
    std::string bytes;
    int error = 0;
    try {
        error = readInto(fd, bytes, endAtZero, enough, &memoryCeiling);
    } catch (...) {
        ::_close(fd);
        throw;
    }
    ::_close(fd);
    if (error != 0) throw cannotOpenFile(path, error);
    return bytes;
}

std::optional<std::string> files::readConsole(int fd, std::size_t ceiling)
{
    if (const HANDLE console = windows::consoleOf(fd)) return readFromConsole(console, ceiling);
    return std::nullopt;
}

bool writeAll(int fd, std::string_view bytes)
{
    if (const HANDLE console = windows::consoleOf(fd)) return writeToConsole(console, bytes);
    while (!bytes.empty()) {
        const unsigned piece = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 30));
        const int written = ::_write(fd, bytes.data(), piece);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A quarter of the machine's memory and of the process's address space, for
// the reasons the Linux build gives.
std::size_t memoryCeiling()
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!::GlobalMemoryStatusEx(&status)) return std::numeric_limits<std::size_t>::max();
    return static_cast<std::size_t>(std::min(status.ullTotalPhys, status.ullTotalVirtual) / 4);
}

void writeFileReplacing(const std::filesystem::path& path, std::string_view bytes)
{
    removeAbandonedTemporaryFiles(folderOf(path));
    const DWORD attributes = attributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) throw cannotCreateFile(path, reasonFor(path, error));
        TemporaryFile file(folderOf(path), path);
        file.complete(bytes);
        if (!::MoveFileExW(file.name().c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH))
            throw cannotCreateFile(path, reasonFor(path, ::GetLastError()));
        file.letGoOfName();
        return;
    }
    if (isFolder(attributes)) throw cannotCreateFile(path, EISDIR);
    // The folder may let this user replace the file; whether the user may
    // change it is the file's own say.
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) throw cannotCreateFile(path, EACCES);
    {
        // Opening it for writing, shared with nobody, asks the file's ACL and
        // whether another program holds it open.
        Handle target(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!target.valid()) throw cannotCreateFile(path, reasonFor(path, ::GetLastError()));
        // A device or a pipe is no file to replace: it takes the bytes.
        if (::GetFileType(target.get()) != FILE_TYPE_DISK) {
            if (!writeAllTo(target.get(), bytes) || !target.close()) throw streamWriteError();
            return;
        }
    }
    TemporaryFile file(folderOf(path), path);
    file.complete(bytes);
    // Keeps the target's ACL, attributes, streams and creation time; on
    // failure the target stays as it was.
    if (!::ReplaceFileW(path.c_str(), file.name().c_str(), nullptr,
                        REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        throw cannotCreateFile(path, reasonFor(path, ::GetLastError()));
    file.letGoOfName();
    // Wine's ReplaceFileW leaves the new file's attributes; Windows' own
    // has already given back the old ones.
    ::SetFileAttributesW(path.c_str(), attributes);
}

bool writeNewFile(const std::filesystem::path& path, std::string_view bytes, const NewFileAccess&)
{
    const fs::path folder = folderOf(path);
    removeAbandonedTemporaryFiles(folder);
    TemporaryFile file(folder, path);
    if (!file.write(bytes)) throw cannotCreateFile(path, reasonFor(path, ::GetLastError()));
    // Without MOVEFILE_REPLACE_EXISTING a name that is taken stays as it is.
    if (!::MoveFileExW(file.name().c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
        throw cannotCreateFile(path, reasonFor(path, error));
    }
    file.letGoOfName();
    return true;
}

NewFileAccess accessOf(const std::filesystem::path& like)
{
    if (attributesOf(like) == INVALID_FILE_ATTRIBUTES)
        throw cannotOpenFile(like, reasonFor(like, ::GetLastError()));
    return {};
}

bool createFolderLike(const std::filesystem::path& folder, const std::filesystem::path&, bool)
{
    if (::CreateDirectoryW(folder.c_str(), nullptr)) return true;
    const DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS) return false;
    throw cannotCreateFile(folder, reasonFor(folder, error));
}

// A folder cannot be locked on Windows: the lock is a mutex named after the
// file's full path, in lower case as the file system compares names. It is
// the session's, so it holds the writers of one user's session.
ReplacingLock::ReplacingLock(const std::filesystem::path& file) : handle_(0)
{
    std::error_code error;
    std::wstring key = fs::weakly_canonical(fs::absolute(file, error), error).wstring();
    if (error) key = fs::absolute(file, error).wstring();
    ::CharLowerBuffW(key.data(), static_cast<DWORD>(key.size()));
    // FNV-1a: the name may hold no backslash and is limited in length.
    std::uint64_t hash = 14695981039346656037ull;
    for (const wchar_t c : key) {
        hash ^= static_cast<std::uint64_t>(c);
        hash *= 1099511628211ull;
    }
    wchar_t name[64];
    std::swprintf(name, std::size(name), L"Local\\taynovyaz-replacing-%016llx",
                  static_cast<unsigned long long>(hash));
    const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name);
    if (mutex == nullptr) return;
    // A holder that was killed leaves the mutex abandoned, and so free.
    const DWORD waited = ::WaitForSingleObject(mutex, INFINITE);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        ::CloseHandle(mutex);
        return;
    }
    handle_ = reinterpret_cast<std::intptr_t>(mutex);
}

ReplacingLock::~ReplacingLock()
{
    if (handle_ == 0) return;
    const auto mutex = reinterpret_cast<HANDLE>(handle_);
    ::ReleaseMutex(mutex);
    ::CloseHandle(mutex);
}

}  // namespace text
