/*
 * Serves the drive model on a pseudo-terminal from its own thread. Each pass of serve moves bytes
 * between terminal and model under the mutex, then sleeps without it until the terminal has
 * activity, the wake pipe is written or the model's next change is due. start opens the terminal
 * and launches the thread, stop ends and joins it, and hangUp also closes the terminal and resets
 * the line.
 */
#include "sim/DriveSimulator.h"

#include "sim/DriveSimulatorImpl.h"

#include <algorithm>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace zelvano {

namespace {

// The serving thread wakes at least this often, so a stop is never missed for long.
constexpr std::chrono::milliseconds kLongestWait{50};
constexpr std::size_t kReadChunk = 4096;
// A cut line closes the terminal only after the tool has read the bytes sent before the cut (closing
// the master drops what the slave has not read), or after this grace time.
// Bytes written to the master show up on the slave only some microseconds later.
constexpr std::chrono::milliseconds kCutSettle{10};
constexpr std::chrono::milliseconds kCutGrace{200};
constexpr timespec kCutPoll{0, 1'000'000};

// A time already past gives 0, one 1.5 ms ahead gives 1,500,000 ns, and none or one 80 ms ahead
// gives the 50 ms cap.
timespec waitUntil(std::optional<sim::SimTime> next, sim::SimTime now)
{
    auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(kLongestWait);
    if (next) {
        wait = std::clamp(std::chrono::duration_cast<std::chrono::nanoseconds>(*next - now),
                          std::chrono::nanoseconds(0), wait);
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
    return timespec{static_cast<time_t>(seconds.count()), static_cast<long>((wait - seconds).count())};
}

} // namespace

BootTimings BootTimings::realistic()
{
    using std::chrono::milliseconds;
    return {milliseconds(2), milliseconds(2), milliseconds(5)};
}

// Non-blocking ends lets drainWakePipe stop at an empty pipe and wake return from a full one.
// Without a pipe both ends are -1, which ppoll ignores, so a stop is noticed when the wait runs
// out.
DriveSimulator::Impl::Impl(const DriveSimulatorOptions& options) : model(options, sim::SimClock::now())
{
    if (pipe2(wakePipe.data(), O_NONBLOCK | O_CLOEXEC) != 0) {
        wakePipe = {-1, -1};
    }
}

DriveSimulator::Impl::~Impl()
{
    for (const int fd : wakePipe) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

void DriveSimulator::Impl::wake() const
{
    const char signal = 1;
    // The result can be ignored: a full pipe already holds bytes that end the wait.
    [[maybe_unused]] const ssize_t written = write(wakePipe[1], &signal, 1);
}

bool DriveSimulator::Impl::serveOnce(timespec& wait)
{
    const std::lock_guard lock(mutex);
    const sim::SimTime now = sim::SimClock::now();
    std::array<std::uint8_t, kReadChunk> buffer{};
    for (std::size_t count = terminal.read(buffer.data(), buffer.size()); count > 0;
         count = terminal.read(buffer.data(), buffer.size())) {
        model.receive(std::span(buffer.data(), count), now);
    }
    model.advance(now, pendingWrite);
    const std::size_t written = terminal.write(pendingWrite.data(), pendingWrite.size());
    // The terminal may take only part; the rest stays queued and makes serve wait for POLLOUT.
    pendingWrite.erase(pendingWrite.begin(), pendingWrite.begin() + static_cast<std::ptrdiff_t>(written));
    if (model.lineCut()) {
        return !finishCut(now, wait);
    }
    wait = waitUntil(model.nextChange(), now);
    return true;
}

bool DriveSimulator::Impl::finishCut(sim::SimTime now, timespec& wait)
{
    if (!cutSince) {
        cutSince = now;
    }
    // Closes no sooner than 10 ms after the cut was noticed, then once nothing is left unread, and
    // after 200 ms in any case.
    const bool toolStillReading =
        now - *cutSince < kCutSettle || !pendingWrite.empty() || terminal.unreadByTool() > 0;
    if (toolStillReading && now - *cutSince < kCutGrace) {
        wait = kCutPoll;
        return false;
    }
    running = false;
    terminal.close();
    pendingWrite.clear();
    model.reconnect();
    cutSince.reset();
    return true;
}

void DriveSimulator::Impl::drainWakePipe() const
{
    std::array<char, 64> sink{};
    while (read(wakePipe[0], sink.data(), sink.size()) > 0) {
    }
}

void DriveSimulator::Impl::serve()
{
    timespec wait{};
    while (!stopRequested && serveOnce(wait)) {
        std::array<pollfd, 2> fds{{{terminal.masterFd(), POLLIN, 0}, {wakePipe[0], POLLIN, 0}}};
        // Asked for only with bytes queued, as a writable terminal would otherwise end each wait
        // at once.
        if (!pendingWrite.empty()) {
            fds[0].events |= POLLOUT;
        }
        ppoll(fds.data(), fds.size(), &wait, nullptr);
        // Left unread, a wake byte would make every later ppoll return immediately.
        drainWakePipe();
    }
    running = false;
}

DriveSimulator::DriveSimulator(DriveSimulatorOptions options) : m_impl(std::make_unique<Impl>(options)) {}

// Joins the thread first; destroying a std::thread that is still joinable terminates the program.
DriveSimulator::~DriveSimulator()
{
    hangUp();
}

bool DriveSimulator::start()
{
    if (m_impl->running) {
        return true;
    }
    // A thread that ended itself after a cut is still joinable, and assigning over it would
    // terminate the program. The join comes before the lock because that thread may still need the
    // mutex.
    if (m_impl->thread.joinable()) {
        m_impl->thread.join();
    }
    {
        const std::lock_guard lock(m_impl->mutex);
        if (!m_impl->terminal.open()) {
            return false;
        }
    }
    // Both flags are set before the thread exists: a leftover stop request would end it at once,
    // and setting running later could overwrite the false it stores on exit.
    m_impl->stopRequested = false;
    m_impl->running = true;
    m_impl->thread = std::thread([this] { m_impl->serve(); });
    return true;
}

void DriveSimulator::stop()
{
    // The flag must be set before the wake, so that the woken thread sees it.
    m_impl->stopRequested = true;
    m_impl->wake();
    if (m_impl->thread.joinable()) {
        m_impl->thread.join();
    }
}

void DriveSimulator::hangUp()
{
    // Must come before the lock: joining while holding the mutex would deadlock with a thread
    // waiting for it in serveOnce.
    stop();
    const std::lock_guard lock(m_impl->mutex);
    m_impl->terminal.close();
    m_impl->pendingWrite.clear();
    m_impl->cutSince.reset();
    m_impl->model.reconnect();
}

bool DriveSimulator::isRunning() const
{
    return m_impl->running;
}

std::string DriveSimulator::slavePath() const
{
    // The serving thread may close the terminal after a cut, so the path is read under the mutex.
    const std::lock_guard lock(m_impl->mutex);
    return m_impl->terminal.slavePath();
}

std::string DriveSimulator::lastError() const
{
    const std::lock_guard lock(m_impl->mutex);
    return m_impl->terminal.lastError();
}

} // namespace zelvano
