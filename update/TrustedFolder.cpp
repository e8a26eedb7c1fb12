/*
 * Walks to a folder one step at a time and asks at each step whether another user could have put
 * something there. trustFolder picks the start, judge looks at one folder's type, owner and mode,
 * and the first refusal ends the walk and names the folder that fails. Folders made on the way are
 * judged like those already there. On Windows the answer rests only on whether creating the folder
 * worked. An empty why means trusted, so a refusal has to carry text.
 */
#include "update/TrustedFolder.h"

#include "update/PathText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <system_error>

#if !defined(_WIN32)
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zelvano {

std::string FolderTrust::text() const
{
    return trusted() ? std::string() : pathText(failing) + ": " + why;
}

std::string FolderTrust::textBelow(const std::filesystem::path& folder) const
{
    const bool itself = failing.lexically_normal() == std::filesystem::absolute(folder).lexically_normal();
    return itself ? why : text();
}

#if defined(_WIN32)

FolderTrust trustFolder(const std::filesystem::path& folder, bool create)
{
    std::error_code error;
    if (create) {
        std::filesystem::create_directories(folder, error);
    }
    // A folder that already exists is no error, and with create false error stays clear, so the
    // result is then trusted.
    return {error ? error.message() : std::string(), folder};
}

#else

namespace {

constexpr mode_t kOwnFolderMode = 0700;
constexpr mode_t kWritableByOthers = S_IWGRP | S_IWOTH;

std::string modeText(mode_t mode)
{
    // Eight characters leave room for four octal digits and the ending zero: a sticky folder open
    // to everyone gives 1777.
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// The home folder as this process's environment names it, else as the user database does.
std::optional<std::filesystem::path> homeFolder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return std::filesystem::path(home).lexically_normal();
    }
    if (const passwd* entry = ::getpwuid(::geteuid());
        entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') {
        return std::filesystem::path(entry->pw_dir).lexically_normal();
    }
    return std::nullopt;
}

bool isBelow(const std::filesystem::path& folder, const std::filesystem::path& base)
{
    // Compared by text alone: against /home/u, /home/u/a gives a and is below, while /home/v gives
    // ../v and is not.
    const std::filesystem::path relative = folder.lexically_relative(base);
    return !relative.empty() && *relative.begin() != "..";
}

FolderTrust refusal(const std::filesystem::path& folder, const std::string& why, const std::string& remedy)
{
    return {why + "; " + remedy, folder};
}

FolderTrust systemRefusal(const std::filesystem::path& folder, int error)
{
    return {std::generic_category().message(error), folder};
}

// Whether one folder on the way can be trusted. last: the folder itself, which must be this
// user's.
FolderTrust judge(const std::filesystem::path& folder, const struct stat& status, bool last)
{
    const uid_t self = ::geteuid();
    if (S_ISLNK(status.st_mode)) {
        return refusal(
            folder, "ein Link (Links werden auf dem Weg zum Ordner nicht gefolgt)",
            "ersetzen Sie ihn durch einen Ordner oder wählen Sie einen Ordner ohne Link (XDG_STATE_HOME)");
    }
    if (!S_ISDIR(status.st_mode)) {
        return refusal(folder, "kein Ordner", "entfernen Sie die Datei oder wählen Sie einen anderen Ordner");
    }
    const bool ownedBySelf = status.st_uid == self;
    // Root may own a folder on the way, but the last one must belong to this very user.
    if (last ? !ownedBySelf : !ownedBySelf && status.st_uid != 0) {
        return refusal(folder,
                       "gehört Benutzer-ID " + std::to_string(status.st_uid) + ", nicht diesem Benutzer (" +
                           std::to_string(self) + ")",
                       "legen Sie den Ordner als dieser Benutzer an (chown " + std::to_string(self) + " " +
                           pathText(folder) + ")");
    }
    // Everyone may add entries to a folder like /tmp, but none may remove or rename another's.
    const bool sharedButSticky = !last && status.st_uid == 0 && (status.st_mode & S_ISVTX) != 0;
    if ((status.st_mode & kWritableByOthers) != 0 && !sharedButSticky) {
        return refusal(folder, "für andere beschreibbar (Modus " + modeText(status.st_mode) + ")",
                       "nehmen Sie ihnen das Schreibrecht (chmod go-w " + pathText(folder) + ")");
    }
    return {{}, folder};
}

} // namespace

FolderTrust trustFolder(const std::filesystem::path& folder, bool create)
{
    std::filesystem::path target = std::filesystem::absolute(folder).lexically_normal();
    // A trailing separator leaves an empty last element: /a/b/ would not equal the /a/b the walk
    // reaches, so the last folder would miss its stricter owner test.
    if (target.has_relative_path() && !target.has_filename()) {
        target = target.parent_path();
    }
    const std::optional<std::filesystem::path> home = homeFolder();
    const bool belowHome = home && (target == *home || isBelow(target, *home));
    // The home folder itself may be reached through links above it: the system put it there.
    std::filesystem::path at = belowHome ? *home : target.root_path();
    struct stat status {};
    // stat follows a link at the start; the steps below use lstat, without which judge could not
    // see that a part is a link.
    if (::stat(at.c_str(), &status) != 0) {
        return systemRefusal(at, errno);
    }
    if (FolderTrust trust = judge(at, status, at == target); !trust.trusted()) {
        return trust;
    }
    // For /home/u/.local/state with home /home/u the steps are .local and state. When target is
    // the home folder itself the only part is a dot, and the judgement above was already the last.
    for (const std::filesystem::path& part : target.lexically_relative(at)) {
        if (part.empty() || part == ".") {
            continue;
        }
        at /= part;
        // EEXIST means the entry appeared between the two calls; the second lstat then reads what
        // is there now, and judge decides on it as on any other.
        if (::lstat(at.c_str(), &status) != 0 &&
            (errno != ENOENT || !create || (::mkdir(at.c_str(), kOwnFolderMode) != 0 && errno != EEXIST) ||
             ::lstat(at.c_str(), &status) != 0)) {
            return systemRefusal(at, errno);
        }
        if (FolderTrust trust = judge(at, status, at == target); !trust.trusted()) {
            return trust;
        }
    }
    return {{}, target};
}

#endif

} // namespace zelvano
