#include "PasswordText.h"
#include "update/PathText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvano::mkfw {
namespace {

// How often a wait for the password's bytes looks at the stop request.
constexpr int kStopCheckMs = 50;
// A named pipe with no program at its other end when it is opened: a writer already waiting in
// its own open is let in at once, so this is only the time it takes to be scheduled.
constexpr int kWriterArrivalMs = 500;

enum class Wait { Ready, Stopped, Nobody };

// Waits for bytes (or the writer's end) on descriptor; a stop request ends the wait, and so does
// limitMs (negative: no limit) without either.
Wait waitForBytes(int descriptor, const CancelToken& stop, int limitMs)
{
    for (int waited = 0; limitMs < 0 || waited < limitMs; waited += kStopCheckMs) {
        if (stop.cancelled()) {
            return Wait::Stopped;
        }
        pollfd input{descriptor, POLLIN, 0};
        if (::poll(&input, 1, kStopCheckMs) > 0) {
            return Wait::Ready;
        }
    }
    return Wait::Nobody;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    [[nodiscard]] int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

Outcome readPasswordFile(const std::filesystem::path& path, std::u16string& password, const CancelToken& stop,
                         std::ostream& warnings)
{
    const std::string name = "Die Passwortdatei " + pathText(path);
    // Not blocking, so that a named pipe without a writer cannot hold the open.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        const int reason = errno;
        return Outcome::failure(name + " kann nicht gelesen werden: " + std::strerror(reason));
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        const int reason = errno;
        return Outcome::failure(name + " kann nicht gelesen werden: " + std::strerror(reason));
    }
    if (S_ISDIR(status.st_mode)) {
        return Outcome::failure(name + " ist ein Ordner, keine Datei");
    }
    const bool pipe = S_ISFIFO(status.st_mode);
    if (!S_ISREG(status.st_mode) && !pipe && !::isatty(file.get())) {
        // A device such as /dev/zero never ends.
        return Outcome::failure(name + " ist keine gewöhnliche Datei, keine Pipe und kein Terminal");
    }
    if (S_ISREG(status.st_mode) && (status.st_mode & (S_IRGRP | S_IROTH)) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        warnings << "Warnung: " << name << " ist für andere lesbar (Modus " << mode << "); chmod go-r "
                 << pathText(path) << " schützt sie\n";
    }
    std::string bytes(kPasswordInputBytes + 1, '\0');
    std::size_t have = 0;
    bool writerSeen = !pipe;
    while (have < bytes.size() && bytes.find('\n') >= have) {
        const ssize_t got = ::read(file.get(), bytes.data() + have, bytes.size() - have);
        if (got > 0) {
            have += static_cast<std::size_t>(got);
            writerSeen = true;
            continue;
        }
        const bool atEnd = got == 0;
        if (!atEnd && errno != EAGAIN && errno != EINTR) {
            const int reason = errno;
            std::fill(bytes.begin(), bytes.end(), '\0');
            return Outcome::failure(name + " kann nicht gelesen werden: " + std::strerror(reason));
        }
        // The end of the file, or of a pipe whose writer has gone. A pipe that no program has
        // opened for writing yet reads as its end too: its writer gets a moment to come.
        if (atEnd && writerSeen) {
            break;
        }
        const Wait wait = waitForBytes(file.get(), stop, atEnd ? kWriterArrivalMs : -1);
        if (wait == Wait::Stopped) {
            std::fill(bytes.begin(), bytes.end(), '\0');
            return Outcome::failure(name + ": abgebrochen");
        }
        if (wait == Wait::Nobody) {
            return Outcome::failure(name + " ist eine Pipe, in die kein Programm schreibt");
        }
        writerSeen = true;
    }
    bytes.resize(have);
    return passwordFromInput(std::move(bytes), name, password);
}

} // namespace zelvano::mkfw
