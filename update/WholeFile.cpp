/*
 * Replaces a file as a whole and reads a small one back with checks. writeWholeFile puts the
 * content under a new random name in the same folder, flushes it if durability asks for that,
 * closes it and only then renames it over the target, so a half-written file does not appear under
 * the real name. readSmallFile asks type, owner and size of the open descriptor, not of the path,
 * so what was checked is what is read. The two platform blocks supply the same helpers to both.
 */
#include "update/WholeFile.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

#if defined(_WIN32)
#include <io.h>
#include <share.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace zelvano {
namespace {

constexpr int kPrivateFileMode = 0600;
// Handed to the system, which takes the umask off; write for others is taken off here.
constexpr int kSharedFileMode = 0664;

// A name no other program can guess ahead: 128 random bits.
std::filesystem::path partialNameFor(const std::filesystem::path& file)
{
    std::random_device random;
    std::string suffix;
    for (int part = 0; part < 4; ++part) {
        std::array<char, 9> digits{};
        std::snprintf(digits.data(), digits.size(), "%08x", static_cast<unsigned>(random()));
        suffix += digits.data();
    }
    // Put together as paths: a name outside the system's code page has no 8-bit form on Windows.
    std::filesystem::path name = ".";
    name += file.filename();
    name += "." + suffix;
    // The same folder keeps both names on one file system, without which the rename could not
    // replace the file in one step.
    std::filesystem::path partial = file.parent_path() / name;
    return partial;
}

std::string systemReason(int error)
{
    return std::generic_category().message(error);
}

#if defined(_WIN32)

// Windows refuses for a moment to replace a file that another thread or program has open; such a
// collision clears within milliseconds, so the rename is tried again for a while.
constexpr int kRenameAttempts = 200;

// The Readers argument is not used here. _O_EXCL makes the open fail if the name is taken, and
// _SH_DENYRW keeps others from opening the file while it is written.
int openExclusive(const std::filesystem::path& path, Readers)
{
    int descriptor = -1;
    const errno_t error = ::_wsopen_s(&descriptor, path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY,
                                      _SH_DENYRW, _S_IREAD | _S_IWRITE);
    return error == 0 ? descriptor : -1;
}

int writeSome(int descriptor, const char* data, std::size_t count)
{
    return ::_write(descriptor, data, static_cast<unsigned>(count));
}

bool flushToDisk(int descriptor)
{
    return ::_commit(descriptor) == 0;
}

int closeFile(int descriptor)
{
    return ::_close(descriptor);
}

std::string renameOver(const std::filesystem::path& from, const std::filesystem::path& to)
{
    // With a millisecond between them, 200 tries give a reader at least 200 ms to close. Any
    // failure is retried, so a lasting one is reported only after that time.
    for (int left = kRenameAttempts; left > 0; --left) {
        if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::system_category().message(static_cast<int>(::GetLastError()));
}

std::string flushFolder(const std::filesystem::path&)
{
    // MOVEFILE_WRITE_THROUGH has already put the new entry on the disk.
    return {};
}

int openForReading(const std::filesystem::path& path)
{
    // The open below would follow a link, so it is looked for first. ELOOP is what O_NOFOLLOW
    // gives on POSIX, and readSmallFile turns it into its own message.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        errno = ELOOP;
        return -1;
    }
    // A file being replaced meanwhile refuses the open for a moment, as a rename meets a reader.
    for (int left = kRenameAttempts; left > 0; --left) {
        int descriptor = -1;
        const errno_t error = ::_wsopen_s(&descriptor, path.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYNO, 0);
        if (error == 0) {
            return descriptor;
        }
        // Only a refused access can clear by waiting; a missing file ends the loop at the first
        // try.
        if (error != EACCES) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return -1;
}

int readSome(int descriptor, char* buffer, std::size_t count)
{
    return ::_read(descriptor, buffer, static_cast<unsigned>(count));
}

using FileStatus = struct _stat64;
int statusOf(int descriptor, FileStatus& status)
{
    return ::_fstat64(descriptor, &status);
}

std::string whyNotWrittenBy(const FileStatus&, Writer)
{
    return {};
}

#else

// With a umask of 022 a shared file ends up as 0644, with 002 as 0664; the owner's own is 0600
// under both. O_EXCL refuses a name that exists, even as a link.
int openExclusive(const std::filesystem::path& path, Readers readers)
{
    return ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC,
                  readers == Readers::OwnerAlone ? kPrivateFileMode : kSharedFileMode);
}

ssize_t writeSome(int descriptor, const char* data, std::size_t count)
{
    ssize_t written = 0;
    // A signal before any byte moved gives EINTR, which is no failure. A partial count is returned
    // as it is, and writeAll goes on from there.
    do {
        written = ::write(descriptor, data, count);
    } while (written < 0 && errno == EINTR);
    return written;
}

bool flushToDisk(int descriptor)
{
    return ::fsync(descriptor) == 0;
}

int closeFile(int descriptor)
{
    return ::close(descriptor);
}

std::string renameOver(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0 ? std::string() : systemReason(errno);
}

// Without this the rename may still be lost to a power cut although the file's bytes are on disk.
std::string flushFolder(const std::filesystem::path& folder)
{
    // A file name without a folder has an empty parent path, which stands for the current folder.
    const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return systemReason(errno);
    }
    const bool flushed = ::fsync(descriptor) == 0;
    // close may set errno itself, so the reason from fsync is saved first.
    const int error = errno;
    ::close(descriptor);
    return flushed ? std::string() : systemReason(error);
}

// Non-blocking, so that a FIFO planted under the name cannot hold the open until a writer comes.
int openForReading(const std::filesystem::path& path)
{
    return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

ssize_t readSome(int descriptor, char* buffer, std::size_t count)
{
    ssize_t got = 0;
    do {
        got = ::read(descriptor, buffer, count);
    } while (got < 0 && errno == EINTR);
    return got;
}

using FileStatus = struct stat;
int statusOf(int descriptor, FileStatus& status)
{
    return ::fstat(descriptor, &status);
}

std::string whyNotWrittenBy(const FileStatus& status, Writer writer)
{
    if (writer == Writer::Anyone) {
        return {};
    }
    const uid_t self = ::geteuid();
    if (status.st_uid != self) {
        return "gehört Benutzer-ID " + std::to_string(status.st_uid) + ", nicht diesem Benutzer (" +
               std::to_string(self) + ")";
    }
    // The right owner is not enough, since group or others with write permission could have
    // changed the content: 0644 passes, 0664 is refused.
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        std::array<char, 8> mode{};
        std::snprintf(mode.data(), mode.size(), "%04o", static_cast<unsigned>(status.st_mode & 07777));
        return std::string("für andere beschreibbar (Modus ") + mode.data() + ")";
    }
    return {};
}

#endif

std::string writeAll(int descriptor, std::string_view content, Durability durability)
{
    // Each pass drops what was written: of 45 bytes with 30 taken, 15 remain. Empty content skips
    // the loop and still gives a file.
    while (!content.empty()) {
        const auto written = writeSome(descriptor, content.data(), content.size());
        // A count of zero sets no errno, so it has its own text; trying again could loop without
        // end.
        if (written <= 0) {
            return written < 0 ? systemReason(errno) : "Schreiben fehlgeschlagen";
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return durability == Durability::ProgramEnd || flushToDisk(descriptor) ? std::string()
                                                                           : systemReason(errno);
}

} // namespace

std::string writeWholeFile(const std::filesystem::path& file, std::string_view content, Durability durability,
                           Readers readers)
{
    const std::filesystem::path partial = partialNameFor(file);
    const int descriptor = openExclusive(partial, readers);
    if (descriptor < 0) {
        return systemReason(errno);
    }
    std::string reason = writeAll(descriptor, content, durability);
    // The close comes before the rename, since Windows will not rename a file held open this way.
    // Its failure counts because a write error may show only here, but an earlier reason is kept.
    if (closeFile(descriptor) != 0 && reason.empty()) {
        reason = systemReason(errno);
    }
    if (reason.empty()) {
        reason = renameOver(partial, file);
    }
    // On failure only the partial file is removed; whatever stood under the target's name is still
    // there.
    if (!reason.empty()) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        return reason;
    }
    // This flush follows the rename, so a reason from here means the new content already stands
    // under its name but may not outlast a power cut.
    return durability == Durability::PowerCut ? flushFolder(file.parent_path()) : std::string();
}

std::optional<std::string> readSmallFile(const std::filesystem::path& file, std::size_t maxBytes,
                                         std::string& reason, Writer writer)
{
    const int descriptor = openForReading(file);
    if (descriptor < 0) {
        reason = errno == ELOOP ? "ein Link" : systemReason(errno);
        return std::nullopt;
    }
    std::optional<std::string> content;
    FileStatus status{};
    if (statusOf(descriptor, status) != 0) {
        reason = systemReason(errno);
    } else if ((status.st_mode & S_IFMT) != S_IFREG) {
        reason = "keine gewöhnliche Datei";
    } else if (std::string foreign = whyNotWrittenBy(status, writer); !foreign.empty()) {
        reason = std::move(foreign);
    } else if (static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
        reason = "größer als " + std::to_string(maxBytes) + " Bytes";
    } else {
        // One byte more than allowed tells a file that grew since it was looked at.
        std::string text(maxBytes + 1, '\0');
        std::size_t have = 0;
        for (;;) {
            const auto got = readSome(descriptor, text.data() + have, text.size() - have);
            // Zero is the end of the file, a negative count a failure. With maxBytes 45 the buffer
            // has 46 bytes: a file of 45 ends with have at 45 and is taken, one that grew to 46
            // fills the buffer and is refused.
            if (got <= 0) {
                if (got < 0) {
                    reason = systemReason(errno);
                    // Puts have above maxBytes, so the part read before the failure is not handed
                    // out as content.
                    have = text.size();
                }
                break;
            }
            have += static_cast<std::size_t>(got);
            if (have == text.size()) {
                break;
            }
        }
        if (have <= maxBytes) {
            text.resize(have);
            content = std::move(text);
        } else if (reason.empty()) {
            reason = "größer als " + std::to_string(maxBytes) + " Bytes";
        }
    }
    closeFile(descriptor);
    return content;
}

} // namespace zelvano
