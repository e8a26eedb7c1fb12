/*
 * Runs a session of the drive service against a simulated drive whose line flips bits: connect,
 * write a configuration, then poll for a given time, connecting again when the connection is gone.
 * Calls into the session go through runHandler(), which passes the boxes they caused to
 * judgeBoxes(). Findings do not stop the run but gather in the result's problems. The drive's
 * parameters are compared after the write and again after polling; the second comparison can only
 * add problems, as the configuration reported is the one right after the write.
 */
#include "NoisySessions.h"

#include "UpdateRig.h"
#include "link/qt/QtSerialPort.h"
#include "pages/model/OperatingDataTicker.h"
#include "pages/model/SettingsModel.h"
#include "service/DriveService.h"
#include "sim/DriveSimulator.h"
#include "support/RecordingHost.h"
#include "tools/cli/CliOperatingData.h"

#include <algorithm>
#include <array>

namespace zelvano::test {
namespace {

constexpr int kTickMs = 50;
// A technician gives up connecting after this many tries in a row.
constexpr std::size_t kConnectTries = 10;
const std::string kWritten = "Die Konfiguration wurde erfolgreich übertragen";

// Each box of a failed exchange and whether it ends the connection.
struct ExchangeBox {
    // Compared for equality with the box's text up to " / ", so it must match that part exactly.
    const char* text;
    bool disconnects;
};
// A box that is not listed here is reported as a problem, except the success box of a write.
constexpr std::array<ExchangeBox, 5> kExchangeBoxes{{
    {"Timeout", true},
    {"Drive Antwortet nicht", true},
    {"Fehler bei Übertragung", false},
    {"falsche Prüfsumme", false},
    {"Overflow", false},
}};

// The four values the write sends, by the parameter number the drive reports them under.
constexpr std::array<std::uint8_t, 4> kConfigurationParameters{0x14, 0x15, 0x16, 0x17};

// The values stand in the order of kConfigurationParameters: speed, ventilation duration, tilt
// value, signal flags. of() asks the simulator object directly instead of sending requests, so bit
// errors on the line cannot distort the comparison.
struct Configuration {
    std::array<std::uint32_t, 4> values{};
    static Configuration of(const DriveSimulator& sim)
    {
        Configuration c;
        for (std::size_t i = 0; i < kConfigurationParameters.size(); ++i) {
            c.values[i] = sim.parameter(kConfigurationParameters[i]);
        }
        return c;
    }
};

// Members are initialised in the order they are declared. The service is given the six objects
// above it and session is obtained from the service, so moving one of these declarations would
// hand out something not yet built.
class SessionRig {
public:
    explicit SessionRig(const std::string& devicePath)
        : service(ServiceSeams{port, clock, host, devices, settings, data}, {devicePath}),
          session(service.session())
    {
        // Both probes capture this, so the rig must stay where it was built.
        host.pollProbe = [this] { return service.connection().pollAllowed(); };
        host.portOpenProbe = [this] { return port.isOpen(); };
        // Set in the body because data has to exist before the service, and the session only comes
        // from the service.
        data.setPoller(&session);
    }

    // The wall clock: the line is paced, so its times are the product's.
    ScaledClock clock{1};
    QtSerialPort port;
    RecordingHost host;
    FakeDeviceSource devices;
    SettingsModel settings;
    cli::CliOperatingData data;
    DriveService service;
    ServiceSession& session;
    OperatingDataTicker ticker;
};

// Searches from the newest call backwards and returns what follows the prefix, so "caption
// Trennen" gives "Trennen" for the prefix "caption ". Without a match the result is empty.
std::string lastWith(const RecordingHost& host, const std::string& prefix)
{
    for (auto call = host.calls.rbegin(); call != host.calls.rend(); ++call) {
        if (call->text.rfind(prefix, 0) == 0) {
            return call->text.substr(prefix.size());
        }
    }
    return {};
}

// Tells judgeBoxes() which rules apply: only Write may show the success box, and Connect is exempt
// from the check that the port stays open.
enum class Handler { Connect, Write, Poll };

// Looks at the boxes one handler showed: each must be one the handler can show, shown while no
// exchange could start, and the connection afterwards as the last box leaves it. (A connect whose
// identification ends in a box closes the port whatever the box.)
void judgeBoxes(const SessionRig& rig, std::size_t firstCall, Handler handler, NoisySessionRun& result)
{
    // Only a known exchange box is kept here. Unknown boxes and the success box leave it
    // unchanged, so they have no say in the state expected afterwards.
    const ExchangeBox* last = nullptr;
    for (std::size_t i = firstCall; i < rig.host.calls.size(); ++i) {
        const RecordingHost::Call& call = rig.host.calls[i];
        if (call.text.rfind("message ", 0) != 0) {
            continue;
        }
        // The box's own text, without the reason under it.
        const std::string whole = call.text.substr(8);
        // "Timeout / some reason" is cut to "Timeout". Without a separator find() returns npos and
        // substr() keeps the whole text.
        const std::string text = whole.substr(0, whole.find(" / "));
        ++result.boxes[text];
        // Counted above like other boxes, but a success puts no demand on polling or on the
        // connection.
        if (handler == Handler::Write && text == kWritten) {
            continue;
        }
        const auto* box = std::find_if(kExchangeBoxes.begin(), kExchangeBoxes.end(),
                                       [&text](const ExchangeBox& b) { return text == b.text; });
        if (box == kExchangeBoxes.end()) {
            result.problems.push_back("box \"" + text + "\"");
            continue;
        }
        if (call.pollAllowed) {
            result.problems.push_back("\"" + text + "\" shown while polls could send");
        }
        last = box;
    }
    if (last == nullptr) {
        return;
    }
    const bool open = rig.port.isOpen();
    // Port, session and button caption must all agree that the connection is gone; one of them
    // lagging behind is enough for a problem.
    if (last->disconnects &&
        (open || rig.session.connected() || lastWith(rig.host, "caption ") != "Verbinden")) {
        result.problems.push_back(std::string("still connected after \"") + last->text + "\"");
    }
    if (!last->disconnects && handler != Handler::Connect && !open) {
        result.problems.push_back(std::string("port closed after \"") + last->text + "\"");
    }
}

template <typename Run> void runHandler(SessionRig& rig, Handler handler, NoisySessionRun& result, Run run)
{
    // The number of calls before run() is the index of the first one the handler adds, so boxes of
    // earlier handlers are not judged again.
    const std::size_t firstCall = rig.host.calls.size();
    run();
    judgeBoxes(rig, firstCall, handler, result);
}

// The limit holds per call, while result.connects adds up over the session. If all tries fail, it
// returns without a connection; during polling the next round then tries again.
void connect(SessionRig& rig, NoisySessionRun& result)
{
    for (std::size_t tries = 0; tries < kConnectTries && !rig.session.connected(); ++tries) {
        ++result.connects;
        runHandler(rig, Handler::Connect, result, [&rig] { rig.session.onConnect(); });
    }
}

// Every value differs from the drive's: speed, ventilation duration, tilt value, signal flags.
Configuration writeDifferentConfiguration(SessionRig& rig, const Configuration& before,
                                          NoisySessionRun& result)
{
    // Each setting picks between two values so that it cannot equal the old one: 600 becomes 1200,
    // and anything else becomes 600. The flags have their lowest bit flipped. Without a
    // difference, compare() could not tell a written value from an untouched one.
    rig.settings.setSpeed(before.values[0] == 2 ? 1 : 2);
    rig.settings.setVentilationDuration(before.values[1] == 600 ? 1200 : 600);
    rig.settings.setTiltWidth(before.values[2] == 40 ? 60 : 40);
    rig.settings.setSignalFlags(static_cast<std::uint8_t>(before.values[3] ^ 0x01));
    // Read back from the model before the write starts, so compare() expects what the model holds,
    // not what was passed to the setters.
    const Configuration written{{rig.settings.getSpeed(), rig.settings.getVentilationDuration(),
                                 rig.settings.getTiltWidth(), rig.settings.getSignalFlags()}};
    runHandler(rig, Handler::Write, result, [&rig] { rig.session.writeConfiguration(); });
    return written;
}

ConfigurationAfter compare(const Configuration& now, const Configuration& before,
                           const Configuration& written, NoisySessionRun& result)
{
    // A value equal to neither side is reported and does not count as written. Three of four new
    // values give PartlyWritten, four give AllWritten, none gives Unchanged.
    std::size_t writtenCount = 0;
    for (std::size_t i = 0; i < now.values.size(); ++i) {
        if (now.values[i] == written.values[i]) {
            ++writtenCount;
        } else if (now.values[i] != before.values[i]) {
            result.problems.push_back("parameter " + std::to_string(kConfigurationParameters[i]) + " holds " +
                                      std::to_string(now.values[i]) + ", neither written nor before");
        }
    }
    return writtenCount == now.values.size() ? ConfigurationAfter::AllWritten
           : writtenCount == 0               ? ConfigurationAfter::Unchanged
                                             : ConfigurationAfter::PartlyWritten;
}

} // namespace

// SessionTally uses these words as keys for its configuration counts, so they also appear in its
// table.
const char* describe(ConfigurationAfter configuration)
{
    switch (configuration) {
    case ConfigurationAfter::AllWritten:
        return "written";
    case ConfigurationAfter::PartlyWritten:
        return "partly written";
    case ConfigurationAfter::Unchanged:
        return "unchanged";
    case ConfigurationAfter::NeverConnected:
        return "never connected";
    }
    return "";
}

NoisySessionRun runNoisySession(double bitErrorRate, std::uint64_t seed, std::int64_t pollingMs)
{
    NoisySessionRun result;
    DriveSimulatorOptions options;
    options.wire.throttle = true;
    DriveSimulator sim(options);
    if (!sim.start()) {
        result.problems.push_back("no drive");
        return result;
    }
    sim.setBitErrors(bitErrorRate, seed);
    // Has to be read before the write, as both comparisons use it as the old state.
    const Configuration before = Configuration::of(sim);
    SessionRig rig(sim.slavePath());
    connect(rig, result);
    if (rig.session.connected()) {
        const Configuration written = writeDifferentConfiguration(rig, before, result);
        result.configuration = compare(Configuration::of(sim), before, written, result);
        // The reverse is not a problem: on a noisy line all values can reach the drive although
        // the reply that confirms them is spoiled.
        if (result.boxes.count(kWritten) != 0 && result.configuration != ConfigurationAfter::AllWritten) {
            result.problems.push_back("\"" + kWritten + "\" but the drive holds " +
                                      describe(result.configuration));
        }
        const std::int64_t start = rig.clock.milliseconds();
        std::int64_t next = start;
        while (rig.clock.milliseconds() - start < pollingMs) {
            // Time spent on connecting again counts towards pollingMs.
            if (!rig.session.connected()) {
                connect(rig, result);
            }
            runHandler(rig, Handler::Poll, result,
                       [&rig] { rig.ticker.tick(rig.data.portAttached(), rig.session); });
            // The page's timer: a tick every period, none piled up after a long one.
            next = std::max(next + kTickMs, rig.clock.milliseconds());
            // With next at 1000 and the clock at 1020 after the tick, next becomes 1050 and the
            // wait is about 30 ms. With the clock at 1180, next moves to 1180 and there is next to
            // no wait, instead of several ticks to catch up.
            rig.clock.sleepMs(static_cast<int>(next - rig.clock.milliseconds()));
        }
        (void)compare(Configuration::of(sim), before, written, result);
        result.pollingMs = rig.clock.milliseconds() - start;
    }
    // Read outside the branch, so a session that never connected still reports its repeats,
    // flipped bits and requests.
    result.repeats = static_cast<std::uint64_t>(rig.service.exchange().repeats());
    result.flippedBits = sim.wireCounts().flippedBits;
    result.exchanges = sim.requestCount(DriveMode::Application);
    return result;
}

} // namespace zelvano::test
