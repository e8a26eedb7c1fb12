#include "CliSession.h"

#include "PortHints.h"

#include <utility>

namespace zelvano::cli {

CliSession::CliSession(CliEnvironment& environment, const CliOptions& options, HostAnswers answers)
    : m_clock(environment.clock),
      m_host(environment.err, std::move(answers), ConsoleStyle{environment.errIsTerminal, options.quiet}),
      m_cancel(&environment.stop, [this] { m_host.showNotice(kUninterruptibleNotice); }),
      m_port(m_device, m_clock, environment.err, options.verbose),
      m_core(ServiceSeams{m_port, m_clock, m_host, environment.devices, m_settings, m_data}, options.ports)
{
    m_data.setPoller(&m_core.session());
    m_host.setNoPortHint(noDrivePortHint(environment.devices));
    m_core.setCancel(&m_cancel);
}

bool CliSession::connect()
{
    m_core.session().readConfiguration();
    return m_core.session().connected() && !m_host.failure();
}

ExitCode CliSession::result(ExitCode fallback) const
{
    if (m_cancel.requested()) {
        return ExitCode::Interrupted;
    }
    return m_host.failure().value_or(fallback);
}

} // namespace zelvano::cli
