/*
 * Decides whether a folder may hold the program's own files. The path is resolved and then
 * compared with the system's roots: by its first folder on POSIX, by folders the environment names
 * on Windows. keepsFilesBeside joins that answer with a write test.
 */
#include "update/SystemFolders.h"

#include "update/UserFolders.h"

#include <algorithm>
#include <array>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <cstdlib>
#include <cwctype>
#endif

namespace zelvano {
namespace {

#if defined(_WIN32)
std::wstring lowered(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))); });
    return text;
}

bool isWithin(const std::filesystem::path& folder, const wchar_t* variable)
{
    const wchar_t* value = _wgetenv(variable);
    if (value == nullptr || *value == L'\0') {
        return false;
    }
    const std::wstring root = lowered(std::filesystem::path(value).lexically_normal().wstring());
    const std::wstring inside = lowered(folder.wstring());
    // The character after the root must be a separator: c:\windows holds c:\windows\temp but not
    // c:\windowsx.
    return inside.size() >= root.size() && inside.compare(0, root.size(), root) == 0 &&
           (inside.size() == root.size() || inside[root.size()] == L'\\' || root.back() == L'\\');
}
#endif

} // namespace

bool isSystemFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    // Links are resolved so that a link elsewhere pointing into /usr counts as /usr.
    std::filesystem::path real = std::filesystem::weakly_canonical(folder, error);
    if (error) {
        real = folder;
    }
    real = real.lexically_normal();
#if defined(_WIN32)
    constexpr std::array kRoots = {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432", L"SystemRoot",
                                   L"windir"};
    return std::any_of(kRoots.begin(), kRoots.end(),
                       [&](const wchar_t* root) { return isWithin(real, root); });
#else
    constexpr std::array kRoots = {"usr", "opt", "bin", "sbin", "lib", "lib32", "lib64", "libx32"};
    if (!real.is_absolute()) {
        return false;
    }
    // The first element is the root itself, so /usr/local/bin is judged by usr; / alone has no
    // second element and is no system folder.
    const auto first = std::next(real.begin());
    return first != real.end() && std::find(kRoots.begin(), kRoots.end(), first->string()) != kRoots.end();
#endif
}

bool keepsFilesBeside(const std::filesystem::path& programFolder)
{
    // The order matters: on Windows the write test creates a probe file, which must not happen in
    // a system folder.
    return !isSystemFolder(programFolder) && isWritableFolder(programFolder);
}

} // namespace zelvano
