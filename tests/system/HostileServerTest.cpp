#include "support/HostileServer.h"
#include "app/MainDialog.h"
#include "app/ScriptedPrompts.h"
#include "layouts/MainDialogLayout.h"
#include "support/FakeDeviceSource.h"
#include "support/ScratchFolder.h"
#include "system/support/CliProcess.h"
#include "system/support/UpdateRig.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace zelvano::test {
namespace {

using namespace std::chrono_literals;
using Milliseconds = std::chrono::milliseconds;

const std::filesystem::path kCliProgram = ZELVANO_CLI_PROGRAM;
// Far beyond the 3.5 s a run may take at most and the half second a stop may (the benchmark's
// business), short enough to catch a run that hangs.
constexpr auto kEndBound = 15s;
#if defined(__SANITIZE_ADDRESS__)
// A hang guard, not a speed goal: the sanitizer slows the flood's handling many times over.
constexpr auto kStopBound = 30s;
#else
constexpr auto kStopBound = 5s;
#endif
constexpr long kMemoryAboveOwnKib = 20 * 1024;
// A window that handles no timer for this long is frozen, not slow.
constexpr qint64 kFrozenWindowMs = 1000;
constexpr int kTimerTickMs = 10;
constexpr int kInterruptedStatus = 128 + SIGINT;
// Longer than the hostile server takes to notice a connection.
constexpr auto kServerSettle = 200ms;

// How one kind of run ends against a server: its exit code and the named message on standard error
// (for the window: in a box or under it).
struct NamedEnd {
    int exitCode;
    const char* message;
};

struct HostileCase {
    const char* name;
    Hostility how;
    NamedEnd identify;
    NamedEnd update;
    // The tool ends on its own in a moment, so a stop may come too late to be the reason it ends.
    bool endsAtOnce;
};

constexpr const char* kFlooded = "sendet Telnet-Befehle ohne Ende und nimmt die Antworten darauf nicht ab";
constexpr const char* kUnanswered = "beantwortet die Telnet-Aushandlung nicht innerhalb von 3 s.";
constexpr const char* kRawHint =
    "Spricht er kein Telnet (ein roher TCP-Port), dann ihn als socket://127.0.0.1:";

const HostileCase kHostileCases[] = {
    {"OptionToggles", Hostility::OptionToggles, {3, kFlooded}, {3, kFlooded}, true},
    {"EndlessSubnegotiation", Hostility::EndlessSubnegotiation, {3, kUnanswered}, {3, kUnanswered}, false},
    {"FloodBeforeNegotiation", Hostility::FloodBeforeNegotiation, {3, kRawHint}, {3, kRawHint}, false},
    {"FloodAfterNegotiation",
     Hostility::FloodAfterNegotiation,
     {5, "Overflow"},
     {9, "Bootloader nicht gefunden"},
     true},
    {"DoubledIac", Hostility::DoubledIac, {5, "Overflow"}, {9, "Bootloader nicht gefunden"}, true},
    {"Silent", Hostility::Silent, {3, kRawHint}, {3, kRawHint}, false},
};

struct TimedEnd {
    ProcessEnd end;
    Milliseconds took{0};
    std::string err;
};

Milliseconds since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now() - start);
}

// zelvano-cli against servers that misbehave, and against a local line that floods.
class HostileLine : public ::testing::Test {
protected:
    TimedEnd run(const std::string& port, std::vector<std::string> command)
    {
        command.insert(command.begin(), {"--port", port});
        const auto start = std::chrono::steady_clock::now();
        CliProcess cli(kCliProgram, command, scratch.path());
        const ProcessEnd end = cli.waitForEnd(kEndBound).value_or(ProcessEnd{});
        return {end, since(start), cli.err()};
    }

    // Ctrl-C once ready() holds (the server took the connection); how the run ended after it.
    TimedEnd interrupt(const std::string& port, const std::function<bool()>& ready)
    {
        CliProcess cli(kCliProgram, {"--port", port, "identify"}, scratch.path());
        (void)eventually(ready, kStopBound);
        cli.signal(SIGINT);
        const auto start = std::chrono::steady_clock::now();
        const ProcessEnd end = cli.waitForEnd(kStopBound).value_or(ProcessEnd{});
        return {end, since(start), cli.err()};
    }

    // What the tool holds on its own: a run whose port does not open at once.
    long ownMemoryKib() { return run("rfc2217://127.0.0.1:1", {"identify"}).end.peakKib; }

    std::vector<std::string> updateCommand()
    {
        const std::filesystem::path file = scratch.write("update.bin", testFirmwareFile());
        const std::filesystem::path password = scratch.writeText("pw.txt", "vexlo\n");
        return {"firmware", "update", file.string(), "--password-file", password.string(), "--yes"};
    }

    void expectNamedEnd(const TimedEnd& ended, const NamedEnd& expected, long ownKib, const std::string& what)
    {
        SCOPED_TRACE(what);
        std::cout << what << ": exit " << ended.end.exitCode.value_or(-1) << " after " << ended.took.count()
                  << " ms, " << (ended.end.peakKib - ownKib) << " KiB above the tool's own\n";
        EXPECT_EQ(ended.end.exitCode, expected.exitCode) << ended.err;
        EXPECT_NE(ended.err.find(expected.message), std::string::npos) << ended.err;
#if !defined(__SANITIZE_ADDRESS__)
        // The address sanitizer keeps freed blocks in its quarantine, so there the peak tells nothing
        // of the tool's own bound.
        EXPECT_LT(ended.end.peakKib - ownKib, kMemoryAboveOwnKib);
#endif
    }

    ScratchFolder scratch;
};

class HostileServerRun : public HostileLine, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileServerRun, IdentifyAndUpdateEndWithANamedMessageAndAStopEndsThemAtOnce)
{
    const HostileCase& hostile = GetParam();
    const long ownKib = ownMemoryKib();
    const HostileServer server(hostile.how);

    expectNamedEnd(run(server.url(), {"identify"}), hostile.identify, ownKib, "identify");
    expectNamedEnd(run(server.url(), updateCommand()), hostile.update, ownKib, "update");

    // The last run's connections are all taken before the next is counted.
    std::this_thread::sleep_for(kServerSettle);
    const int before = server.connections();
    const TimedEnd stopped = interrupt(server.url(), [&] { return server.connections() > before; });
    std::cout << "identify stopped " << stopped.took.count() << " ms after Ctrl-C: exit "
              << stopped.end.exitCode.value_or(-1) << "\n";
    ASSERT_TRUE(stopped.end.exitCode.has_value()) << "it ends after the stop";
    if (!hostile.endsAtOnce || *stopped.end.exitCode != hostile.identify.exitCode) {
        EXPECT_EQ(stopped.end.exitCode, kInterruptedStatus) << stopped.err;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryServer, HostileServerRun, ::testing::ValuesIn(kHostileCases),
                         [](const ::testing::TestParamInfo<HostileCase>& c) {
                             return std::string(c.param.name);
                         });

// The window connecting through such a server: it ends with a named box, and its timers keep
// running meanwhile.
class HostileServerWindow : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileServerWindow, ConnectingEndsWithANamedBoxAndTheWindowKeepsAnswering)
{
    const HostileCase& hostile = GetParam();
    const HostileServer server(hostile.how);
    ScriptedPrompts prompts;
    FakeDeviceSource devices;
    MainDialogSeams seams;
    seams.prompts = &prompts;
    seams.devices = &devices;
    MainDialog dialog(std::vector<std::string>{server.url()}, seams);
    dialog.show();
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    const auto start = std::chrono::steady_clock::now();
    std::optional<Milliseconds> firstBox;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.restart());
        if (!firstBox && !prompts.seen.isEmpty()) {
            firstBox = since(start);
        }
    });
    ticks.start(kTimerTickMs);
    sinceTick.start();

    dialog.button(layouts::main_dialog::kConnect)->click();
    const Milliseconds took = since(start);

    const std::string boxes = (prompts.seen.join(" / ") + " / " + prompts.details.join(" / ")).toStdString();
    // A port that does not open is followed by the identify on the closed port and its time-out.
    std::cout << "window: first box after " << firstBox.value_or(took).count() << " ms, ended after "
              << took.count() << " ms, longest gap between timers " << longestGap << " ms\n";
    EXPECT_LT(took, kEndBound);
    EXPECT_NE(boxes.find(hostile.identify.message), std::string::npos) << boxes;
    EXPECT_LT(longestGap, kFrozenWindowMs);
    EXPECT_EQ(dialog.button(layouts::main_dialog::kConnect)->text(), "Verbinden");
}

INSTANTIATE_TEST_SUITE_P(EveryServer, HostileServerWindow, ::testing::ValuesIn(kHostileCases),
                         [](const ::testing::TestParamInfo<HostileCase>& c) {
                             return std::string(c.param.name);
                         });

// A pseudo-terminal whose far end sends without pause, as a device that floods the line.
class FloodingTerminal {
public:
    FloodingTerminal() : m_master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC))
    {
        ::grantpt(m_master);
        ::unlockpt(m_master);
        termios raw{};
        ::tcgetattr(m_master, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(m_master, TCSANOW, &raw);
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        m_thread = std::thread([this] {
            const std::vector<std::uint8_t> flood(4096, 0x41);
            bool full = false;
            while (!m_ending) {
                if (::write(m_master, flood.data(), flood.size()) < 0) {
                    full = true;
                    std::this_thread::sleep_for(1ms);
                } else if (full) {
                    m_read = true;
                }
            }
        });
    }
    ~FloodingTerminal()
    {
        m_ending = true;
        m_thread.join();
        ::close(m_master);
    }
    FloodingTerminal(const FloodingTerminal&) = delete;
    FloodingTerminal& operator=(const FloodingTerminal&) = delete;

    [[nodiscard]] std::string path() const { return ::ptsname(m_master); }
    // The line filled while nobody read it, and then someone did.
    [[nodiscard]] bool read() const { return m_read; }

private:
    int m_master;
    std::atomic<bool> m_ending{false};
    std::atomic<bool> m_read{false};
    std::thread m_thread;
};

TEST_F(HostileLine, AFloodFromALocalPseudoTerminalEndsTheSameWay)
{
    const long ownKib = ownMemoryKib();
    const FloodingTerminal line;
    expectNamedEnd(run(line.path(), {"identify"}), {5, "Overflow"}, ownKib, "identify");
    expectNamedEnd(run(line.path(), updateCommand()), {9, "Bootloader nicht gefunden"}, ownKib, "update");

    const FloodingTerminal unread;
    const TimedEnd stopped = interrupt(unread.path(), [&] { return unread.read(); });
    std::cout << "identify stopped " << stopped.took.count() << " ms after Ctrl-C: exit "
              << stopped.end.exitCode.value_or(-1) << "\n";
    ASSERT_TRUE(stopped.end.exitCode.has_value() || stopped.end.killedBy == SIGINT)
        << "it ends after the stop";
    // It ends on its own in a moment: the stop may come after that; one that arrives while the program
    // is still starting ends it by the signal itself.
    EXPECT_TRUE(stopped.end.exitCode == kInterruptedStatus || stopped.end.exitCode == 5 ||
                stopped.end.killedBy == SIGINT)
        << stopped.err;
}

} // namespace
} // namespace zelvano::test
