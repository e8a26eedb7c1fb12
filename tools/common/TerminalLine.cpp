#include "TerminalLine.h"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

namespace zelvano::tools {
namespace {

// How often a wait for a key press looks at the stop request.
constexpr int kStopCheckMs = 50;

} // namespace

std::optional<std::string> readLineUnlessStopped(int fd, const CancelToken& stop)
{
    std::string line;
    for (;;) {
        if (stop.cancelled()) {
            return std::nullopt;
        }
        pollfd input{fd, POLLIN, 0};
        const int ready = ::poll(&input, 1, kStopCheckMs);
        if (ready < 0 && errno != EINTR) {
            return std::nullopt;
        }
        if (ready <= 0) {
            continue;
        }
        char byte = 0;
        const ssize_t got = ::read(fd, &byte, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return line.empty() ? std::nullopt : std::optional<std::string>(line);
        }
        if (byte == '\n') {
            return line;
        }
        line += byte;
    }
}

} // namespace zelvano::tools
