#include "CliSession.h"

#include "PortHints.h"

#include <utility>

namespace zelvano::cli {

CliSession::CliSession(CliEnvironment& environment, const CliOptions& options, HostAnswers answers)
    : m_clock(environment.clock),
      m_host(environment.err, std::move(answers), ConsoleStyle{environment.errIsTerminal, options.quiet}),
      m_cancel(&environment.stop, [this] { m_host.showNotice(kUninterruptibleNotice); }),
      m_port(m_device, m_clock, environment.err, options.verbose),
      m_service(ServiceSeams{m_port, m_clock, m_host, environment.devices, m_settings, m_data}, options.ports)
{
    m_data.setPoller(&m_service.session());
    m_host.setNoPortHint(noDrivePortHint(environment.devices));
    m_service.setCancel(&m_cancel);
}

bool CliSession::connect()
{
    m_service.session().readConfiguration();
    return m_service.session().connected() && !m_host.failure();
}

ExitCode CliSession::result(ExitCode fallback) const
{
    if (m_cancel.requested()) {
        return ExitCode::Interrupted;
    }
    return m_host.failure().value_or(fallback);
}

} // namespace zelvano::cli
