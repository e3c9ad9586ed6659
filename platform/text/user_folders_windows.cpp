#include "platform/text/user_folders.h"

#include "platform/text/errors.h"
#include "platform/text/system_calls_windows.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace text {
namespace {

constexpr const wchar_t* kProgramFolderName = L"Тайновязь";

bool isFolder(const std::filesystem::path& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<std::filesystem::path> roamingAppData()
{
    if (const wchar_t* value = ::_wgetenv(L"APPDATA"); value != nullptr && *value != L'\0') {
        std::filesystem::path path(value);
        if (path.is_absolute()) return path;
    }
    wchar_t* known = nullptr;
    std::optional<std::filesystem::path> path;
    if (::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &known) == S_OK)
        path = std::filesystem::path(known);
    ::CoTaskMemFree(known);
    return path;
}

}  // namespace

std::filesystem::path runningProgram()
{
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name);
        }
        name.resize(name.size() * 2);
    }
}

bool userMayWriteInto(const std::filesystem::path& folder)
{
    // The folder's read-only attribute and ACL say nothing reliable about
    // its files, so a file is made there and gone again when closed.
    const std::wstring probe =
        (folder / (L".taynovyaz-probe-" + std::to_wstring(::GetCurrentProcessId()))).wstring();
    const HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(file);
    return true;
}

void createPrivateFolders(const std::filesystem::path& folder, const std::filesystem::path& reported)
{
    // A folder made in the user's profile takes the profile's ACL, which
    // lets in this user (and the system and administrators) alone.
    std::vector<std::filesystem::path> missing;
    for (auto step = folder; !step.empty() && !isFolder(step); step = step.parent_path()) {
        missing.push_back(step);
        if (step == step.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::CreateDirectoryW(it->c_str(), nullptr)) continue;
        const DWORD error = ::GetLastError();
        // Another process may have made it in the meantime.
        if (error == ERROR_ALREADY_EXISTS && isFolder(*it)) continue;
        throw cannotCreateFile(reported, windows::reason(error));
    }
}

std::optional<std::filesystem::path> userDataFolder()
{
    const auto appData = roamingAppData();
    if (!appData) return std::nullopt;
    return *appData / kProgramFolderName;
}

void markProgramRunning()
{
    // The handles stay open for the life of the process; the installer asks
    // for the names (package/windows/installer.nsi). A failure only leaves
    // the installer unwarned, as before.
    for (const wchar_t* name : {L"Local\\Taynovyaz", L"Global\\Taynovyaz"})
        ::CreateMutexW(nullptr, FALSE, name);
}

}  // namespace text
