#include "link/qt/DeviceLock.h"

#include "link/LockFileOwner.h"
#include "link/qt/PortOpenFailure.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace zelvano {
namespace {

constexpr const char* kSystemLockFolders[] = {"/run/lock", "/var/lock"};
constexpr std::string_view kDeviceFolder = "/dev/";
constexpr mode_t kLockFileMode = 0644;
// A lock file holds a process id and little more; anything longer is no lock of this kind.
constexpr std::size_t kLockFileMaxBytes = 128;
// Another program may take the lock between our look and our create: a few rounds settle it.
constexpr int kLockRounds = 3;

std::filesystem::path systemLockFolder()
{
    for (const char* folder : kSystemLockFolders) {
        struct stat status {};
        if (::stat(folder, &status) == 0 && S_ISDIR(status.st_mode)) {
            return folder;
        }
    }
    return {};
}

enum class OwnerState { Alive, Gone, Unreadable };

struct LockOwner {
    OwnerState state = OwnerState::Unreadable;
    pid_t pid = 0;
};

// Read without following a link and never longer than a lock can be.
LockOwner readOwner(const std::filesystem::path& file)
{
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return {};
    }
    std::string text(kLockFileMaxBytes + 1, '\0');
    struct stat status {};
    ssize_t got = -1;
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        got = ::read(descriptor, text.data(), text.size());
    }
    ::close(descriptor);
    if (got <= 0 || static_cast<std::size_t>(got) > kLockFileMaxBytes) {
        return {};
    }
    text.resize(static_cast<std::size_t>(got));
    const std::optional<std::int32_t> owner = lockFileOwner(text);
    if (!owner) {
        return {};
    }
    const auto pid = static_cast<pid_t>(*owner);
    // EPERM: the owner runs under another user and still lives.
    const bool alive = ::kill(pid, 0) == 0 || errno == EPERM;
    return {alive ? OwnerState::Alive : OwnerState::Gone, pid};
}

std::string busyText(const std::string& device, const std::string& detail)
{
    return "Der Port " + device + " ist von einem anderen Programm belegt" + detail +
           ". Beenden Sie es und versuchen Sie es erneut.";
}

// Writes this process's id in the common form; false (and nothing left) when it cannot be written
// whole. EEXIST in errno: another lock stands there.
bool createLockFile(const std::filesystem::path& file)
{
    const int descriptor =
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kLockFileMode);
    if (descriptor < 0) {
        return false;
    }
    std::array<char, 16> line{};
    const int length = std::snprintf(line.data(), line.size(), "%10ld\n", static_cast<long>(::getpid()));
    const bool written = ::fchmod(descriptor, kLockFileMode) == 0 &&
                         ::write(descriptor, line.data(), static_cast<std::size_t>(length)) == length;
    const int error = errno;
    ::close(descriptor);
    if (!written) {
        ::unlink(file.c_str());
        errno = error;
    }
    return written;
}

// Takes the lock file, or says why not. Empty lockFile afterwards: no lock folder can be written,
// and flock alone holds the device.
bool takeLockFile(const std::filesystem::path& file, const std::string& device, std::string& reason,
                  std::filesystem::path& taken)
{
    for (int round = 0; round < kLockRounds; ++round) {
        if (createLockFile(file)) {
            taken = file;
            return true;
        }
        if (errno != EEXIST) {
            // The folder is not ours to write (or full): other programs' locks were honoured above.
            return true;
        }
        struct stat status {};
        if (::lstat(file.c_str(), &status) != 0) {
            continue;
        }
        const LockOwner owner = readOwner(file);
        // With the device held here, a lock of this process is a leftover of an earlier open.
        if (owner.state == OwnerState::Alive && owner.pid != ::getpid()) {
            reason = busyText(device, " (Prozess " + std::to_string(owner.pid) + ", Sperrdatei " +
                                          file.string() + ")");
            return false;
        }
        const bool old = std::time(nullptr) - status.st_mtime > DeviceLock::kUnreadableLockSeconds;
        if (owner.state == OwnerState::Unreadable && !old) {
            reason = "Der Port " + device + " ist durch die Sperrdatei " + file.string() +
                     " gesperrt, die keinen Besitzer nennt. Sie wird übernommen, wenn sie älter als eine "
                     "Minute ist; versuchen Sie es dann erneut.";
            return false;
        }
        if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
            const bool byRoot = status.st_uid == 0 && ::geteuid() != 0;
            reason =
                "Der Port " + device + " ist durch die Sperrdatei " + file.string() +
                (byRoot ? " von root" : "") +
                " gesperrt, deren Programm nicht mehr läuft, und dieser Benutzer darf sie nicht entfernen. " +
                (byRoot ? "Ein Administrator muss sie löschen." : "Löschen Sie sie als ihr Besitzer.");
            return false;
        }
    }
    reason = busyText(device, " (Sperrdatei " + file.string() + ")");
    return false;
}

// QSerialPort names its own lock after the path it opens, here a descriptor's entry of one process
// ("LCK.._proc_PID_fd_N"); a process killed while it held a port leaves that file behind, and no
// later open would ever meet the name again. Those of processes that are gone are removed.
void sweepLeftQtLocks(const std::filesystem::path& folder)
{
    constexpr std::string_view kPrefix = "LCK.._proc_";
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (!name.starts_with(kPrefix)) {
            continue;
        }
        const char* digits = name.c_str() + kPrefix.size();
        char* after = nullptr;
        const long pid = std::strtol(digits, &after, 10);
        if (pid > 0 && after != digits && std::string_view(after).starts_with("_fd_") &&
            ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            ::unlink(entry->path().c_str());
        }
    }
}

std::string systemErrorText(const std::string& device, int error)
{
    return openFailureText(classifyOpenFailure(QSerialPort::NoError, error), device, std::strerror(error));
}

// Whether another opener holds the terminal exclusively; root may open it all the same.
bool heldExclusively(int descriptor)
{
#if defined(TIOCGEXCL)
    int exclusive = 0;
    return ::ioctl(descriptor, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
#else
    (void)descriptor;
    return false;
#endif
}

} // namespace

std::string DeviceLock::lockFileName(const std::string& resolvedDevice)
{
    std::string_view path = resolvedDevice;
    if (path.starts_with(kDeviceFolder)) {
        path.remove_prefix(kDeviceFolder.size());
    }
    std::string name = "LCK..";
    for (const char c : path) {
        if (c == '/') {
            name += '_';
        } else if (c == '_') {
            name += "%5F";
        } else if (c == '%') {
            name += "%25";
        } else {
            name += c;
        }
    }
    return name;
}

std::optional<DeviceLock> DeviceLock::take(const std::string& device, std::string& reason,
                                           const std::filesystem::path& lockFolder)
{
    char resolved[PATH_MAX];
    if (::realpath(device.c_str(), resolved) == nullptr) {
        reason = systemErrorText(device, errno);
        return std::nullopt;
    }
    struct stat status {};
    if (::stat(resolved, &status) != 0) {
        reason = systemErrorText(device, errno);
        return std::nullopt;
    }
    if (!S_ISCHR(status.st_mode)) {
        // A FIFO or a plain file is never opened: it could block or be anything.
        reason = systemErrorText(device, S_ISDIR(status.st_mode) ? EISDIR : ENOTTY);
        return std::nullopt;
    }
    const int descriptor = ::open(resolved, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        reason = systemErrorText(device, errno);
        return std::nullopt;
    }
    DeviceLock lock(descriptor, resolved, {});
    termios settings{};
    if (::tcgetattr(descriptor, &settings) != 0) {
        reason = systemErrorText(device, ENOTTY);
        return std::nullopt;
    }
    const std::filesystem::path folder = lockFolder.empty() ? systemLockFolder() : lockFolder;
    if (heldExclusively(descriptor) || ::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const std::filesystem::path file = folder.empty() ? folder : folder / lockFileName(resolved);
        const LockOwner owner = file.empty() ? LockOwner{} : readOwner(file);
        reason =
            busyText(device, owner.state == OwnerState::Alive ? " (Prozess " + std::to_string(owner.pid) +
                                                                    ", Sperrdatei " + file.string() + ")"
                                                              : std::string());
        return std::nullopt;
    }
    if (folder.empty()) {
        return lock;
    }
    if (!takeLockFile(folder / lockFileName(resolved), device, reason, lock.m_lockFile)) {
        return std::nullopt;
    }
    sweepLeftQtLocks(folder);
    return lock;
}

DeviceLock::DeviceLock(int descriptor, std::string device, std::filesystem::path lockFile)
    : m_descriptor(descriptor), m_device(std::move(device)), m_lockFile(std::move(lockFile))
{
}

DeviceLock::DeviceLock(DeviceLock&& other) noexcept
    : m_descriptor(other.m_descriptor), m_device(std::move(other.m_device)),
      m_lockFile(std::move(other.m_lockFile))
{
    other.m_descriptor = -1;
    other.m_lockFile.clear();
}

DeviceLock& DeviceLock::operator=(DeviceLock&& other) noexcept
{
    if (this != &other) {
        release();
        m_descriptor = other.m_descriptor;
        m_device = std::move(other.m_device);
        m_lockFile = std::move(other.m_lockFile);
        other.m_descriptor = -1;
        other.m_lockFile.clear();
    }
    return *this;
}

DeviceLock::~DeviceLock()
{
    release();
}

std::string DeviceLock::heldPath() const
{
    // Opening the descriptor's entry reopens the very device locked here.
    const std::string path = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(m_descriptor);
    return ::access(path.c_str(), F_OK) == 0 ? path : m_device;
}

void DeviceLock::release()
{
    // Only our own lock is removed: a file another program put there after ours went is theirs.
    if (!m_lockFile.empty() && readOwner(m_lockFile).pid == ::getpid()) {
        ::unlink(m_lockFile.c_str());
    }
    m_lockFile.clear();
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
}

} // namespace zelvano
