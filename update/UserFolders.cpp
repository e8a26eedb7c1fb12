#include "update/UserFolders.h"

#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>

#include <shlobj.h>
#else
#include <unistd.h>
#endif

namespace zelvano {
namespace {

constexpr const char* kProgramSubfolder = "zelvano";

// A base folder taken from a variable counts only when it is absolute; anything else would put the
// files wherever the program happened to be started.
std::optional<std::filesystem::path> absoluteFolder(const EnvironmentLookup& environment, const char* name)
{
    const std::optional<std::string> value = environment(name);
    if (!value || value->empty()) {
        return std::nullopt;
    }
    std::filesystem::path folder = std::filesystem::u8path(*value);
    if (!folder.is_absolute()) {
        return std::nullopt;
    }
    return folder;
}

std::filesystem::path baseFolder(const EnvironmentLookup& environment, const char* variable,
                                 const char* homeVariable, const std::filesystem::path& belowHome)
{
    if (const auto folder = absoluteFolder(environment, variable)) {
        return *folder;
    }
    if (const auto home = absoluteFolder(environment, homeVariable)) {
        return *home / belowHome;
    }
    return {};
}

std::filesystem::path withSubfolder(const std::filesystem::path& base)
{
    return base.empty() ? base : base / kProgramSubfolder;
}

} // namespace

UserFolders userFolders(const EnvironmentLookup& environment)
{
#if defined(_WIN32)
    const std::filesystem::path local =
        baseFolder(environment, "LOCALAPPDATA", "USERPROFILE", std::filesystem::path("AppData") / "Local");
    return {withSubfolder(local), withSubfolder(local)};
#else
    return {withSubfolder(
                baseFolder(environment, "XDG_DATA_HOME", "HOME", std::filesystem::path(".local") / "share")),
            withSubfolder(baseFolder(environment, "XDG_STATE_HOME", "HOME",
                                     std::filesystem::path(".local") / "state"))};
#endif
}

#if defined(_WIN32)
namespace {

// Windows keeps the folder's name in UTF-16; any other reading of it (the environment in the
// 8-bit code page) loses or garbles a name outside that code page.
std::optional<std::filesystem::path> knownLocalAppData()
{
    PWSTR folder = nullptr;
    const HRESULT found = SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DONT_VERIFY, nullptr, &folder);
    std::optional<std::filesystem::path> path;
    if (SUCCEEDED(found) && folder != nullptr && *folder != L'\0') {
        path = std::filesystem::path(folder);
    }
    CoTaskMemFree(folder);
    return path;
}

// The wide environment, handed on as UTF-8 as the program keeps all text.
std::optional<std::string> wideVariable(const char* name)
{
    const std::filesystem::path wideName(name);
    const wchar_t* value = _wgetenv(wideName.c_str());
    if (value == nullptr) {
        return std::nullopt;
    }
    const std::u8string text = std::filesystem::path(value).u8string();
    return std::string(text.begin(), text.end());
}

} // namespace

UserFolders userFolders()
{
    if (const std::optional<std::filesystem::path> local = knownLocalAppData();
        local && local->is_absolute()) {
        return {withSubfolder(*local), withSubfolder(*local)};
    }
    return userFolders(wideVariable);
}
#else
UserFolders userFolders()
{
    return userFolders([](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value == nullptr ? std::nullopt : std::optional<std::string>(value);
    });
}
#endif

std::optional<std::filesystem::path> userStateFolder()
{
    std::filesystem::path state = userFolders().state;
    return state.empty() ? std::nullopt : std::optional(std::move(state));
}

bool isWritableFolder(const std::filesystem::path& folder)
{
#if defined(_WIN32)
    // Access rights on Windows live in the folder's ACL, which no attribute query answers: try it.
    const std::filesystem::path probe = folder / ".zelvano-write-probe";
    const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(file);
    return true;
#else
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
#endif
}

} // namespace zelvano
