#include "CliSession.h"

#include "PortHints.h"

#include <utility>

namespace zelvano::cli {

CliSession::CliSession(CliEnvironment& environment, const CliOptions& options, HostAnswers answers)
    : m_clock(environment.clock),
      m_host(environment.err, std::move(answers), ConsoleStyle{environment.errIsTerminal, options.quiet}),
      m_cancel(&environment.stop, [this] { m_host.showNotice(kUninterruptibleNotice); }),
      m_port(m_device, m_clock, environment.err, options.verbose), m_exchange(m_port, m_clock, m_host),
      m_ports(environment.devices, m_port, m_host, options.ports),
      m_session(m_port, m_exchange, m_ports, m_host, m_clock, m_settings, m_data),
      m_bootloader(m_port, m_clock, [this](int percent) { m_host.setProgress(percent); })
{
    m_data.setPoller(&m_session);
    m_host.setNoPortHint(noDrivePortHint(environment.devices));
    m_exchange.setCancel(&m_cancel);
    m_bootloader.setCancel(&m_cancel);
    (void)m_ports.enumeratePorts();
}

CliSession::~CliSession()
{
    m_session.shutdown();
}

bool CliSession::connect()
{
    m_session.readConfiguration();
    return m_exchange.connected() && !m_host.failure();
}

ExitCode CliSession::result(ExitCode fallback) const
{
    if (m_cancel.requested()) {
        return ExitCode::Interrupted;
    }
    return m_host.failure().value_or(fallback);
}

} // namespace zelvano::cli
