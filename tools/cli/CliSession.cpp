/*
 * Wires up the drive session of one command and turns its course into an exit code. The
 * constructor stacks the port layers, hands them to the service with the host and the models, and
 * ties the service's callbacks back to this object. A command then calls connect, does its work
 * and ends with result, which may open the port once more to ask a drive that timed out whether it
 * sits in its bootloader. Retries of bootloader and ordinary requests are formatted here and
 * marked in the frame trace.
 */
#include "CliSession.h"

#include "PortHints.h"
#include "update/BootRetry.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>

namespace zelvano::cli {
namespace {

struct FailureName {
    LinkResult result;
    const char* name;
};

constexpr std::array kFailureNames{
    FailureName{LinkResult::Timeout, "time-out"},
    FailureName{LinkResult::ChecksumError, "checksum error"},
    FailureName{LinkResult::Overflow, "overflow"},
    FailureName{LinkResult::Refused, "short reply"},
};

// "retry 2 of 3: request 04 at 0x1000 after time-out"
std::string retryLine(const BootRetry& retry)
{
    const char* failure = "failure";
    for (const FailureName& entry : kFailureNames) {
        failure = entry.result == retry.failure ? entry.name : failure;
    }
    std::array<char, 96> line{};
    std::snprintf(line.data(), line.size(), "retry %d of %d: request %02X at 0x%04X after %s", retry.attempt,
                  retry.tries, static_cast<unsigned>(retry.command), static_cast<unsigned>(retry.address),
                  failure);
    return line.data();
}

// "retry 2 of 3: request 47 after silence"
std::string repeatLine(const RequestRepeat& repeat)
{
    const char* failure = repeat.silence                              ? "silence"
                          : repeat.failure == LinkResult::Timeout     ? "cut-off reply"
                          : repeat.failure == LinkResult::NotTheDrive ? "another reply command"
                                                                      : "failure";
    // Timeout is barred from this lookup, since the table's "time-out" would overwrite the finer
    // "silence" or "cut-off reply" chosen above.
    for (const FailureName& entry : kFailureNames) {
        failure =
            entry.result == repeat.failure && repeat.failure != LinkResult::Timeout ? entry.name : failure;
    }
    std::array<char, 80> line{};
    std::snprintf(line.data(), line.size(), "retry %d of %d: request %02X after %s", repeat.attempt,
                  repeat.tries, static_cast<unsigned>(repeat.command), failure);
    return line.data();
}

// A bootloader answers its info request within milliseconds; the whole-second clock makes this 1 to 2 s.
constexpr std::chrono::seconds kBootloaderQuestion{2};

} // namespace

// Members are built in the order the header declares them, and the references passed here rely on
// it: m_device and m_pauses exist before m_pausing, and m_pausing before m_port. m_service comes
// last and is therefore destroyed first, while the members it refers to still live.
CliSession::CliSession(CliEnvironment& environment, const CliOptions& options, HostAnswers answers)
    : m_clock(environment.clock),
      m_host(environment.err, std::move(answers), ConsoleStyle{environment.errIsTerminal, options.quiet}),
      m_cancel(&environment.stop, [this] { m_host.showNotice(kUninterruptibleNotice); }),
      m_pauses(environment.stateFolder), m_pausing(m_device, m_pauses),
      m_port(m_pausing, m_clock, environment.err, options.verbose),
      m_service(ServiceSeams{m_port, m_clock, m_host, environment.devices, m_settings, m_data}, options.ports,
                NamedDevices::Alone)
{
    m_data.setPoller(&m_service.session());
    m_host.setNoPortHint([&devices = environment.devices] { return noDrivePortHint(devices); });
    m_service.setCancel(&m_cancel);
    m_service.bootloader().setTries(options.tries.value_or(kDefaultBootTries));
    m_service.bootloader().setSkipBlankBlocks(options.skipBlank);
    m_service.bootloader().setRetrySink([this](const BootRetry& retry) { m_port.mark(retryLine(retry)); });
    m_service.exchange().setRepeatSink(
        [this](const RequestRepeat& repeat) { m_port.mark(repeatLine(repeat)); });
}

// The device is looked up when the pause is reported, not here, so this call only has to precede
// the update's run check.
void CliSession::handOnRestartPause()
{
    m_service.bootloader().setPauseHandOver(
        [this](std::chrono::milliseconds pause) { return m_pauses.note(m_pausing.device(), pause); });
}

bool CliSession::connect()
{
    return m_service.session().readConfiguration().done() && m_service.session().connected();
}

ExitCode CliSession::result(ExitCode fallback)
{
    // A stop request outranks a failure and skips the bootloader question, so a stopped command
    // does not go back to the line.
    if (m_cancel.requested()) {
        return ExitCode::Interrupted;
    }
    askWhetherInBootloader();
    return m_host.failure().value_or(fallback);
}

// A drive that an aborted update left in its bootloader answers no application request: one info
// request after the command's own tells whether that is why it did not answer.
void CliSession::askWhetherInBootloader()
{
    const std::optional<Failure>& failure = m_host.firstFailure();
    if (m_bootloaderAsked || !failure || failure->kind != FailureKind::Timeout) {
        return;
    }
    // Set before the attempts below, so a second call of result does not ask again even if the
    // port could not be opened.
    m_bootloaderAsked = true;
    const PortList& ports = m_service.ports();
    // The sign is tested first, as a negative index cast to size_t would become huge.
    if (ports.selected() < 0 || static_cast<std::size_t>(ports.selected()) >= ports.entries().size()) {
        return;
    }
    const std::string& device = ports.entries()[static_cast<std::size_t>(ports.selected())].location;
    if (!m_port.open(device, kDriveBaudRate)) {
        return;
    }
    const bool inBootloader =
        m_service.bootloader().readBootloaderInfoWithin(kBootloaderQuestion) == LinkResult::Ok;
    m_port.close();
    if (inBootloader) {
        m_host.showBootloaderHint();
    }
}

} // namespace zelvano::cli
