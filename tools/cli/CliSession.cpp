#include "CliSession.h"

#include <utility>

namespace zelvano::cli {

CliSession::CliSession(CliEnvironment& environment, const CliOptions& options, HostAnswers answers)
    : m_clock(environment.clock), m_host(environment.err, std::move(answers)),
      m_core(ServiceSeams{m_port, m_clock, m_host, environment.devices, m_settings, m_data}, options.ports)
{
    m_data.setPoller(&m_core.session());
}

bool CliSession::connect()
{
    m_core.session().readConfiguration();
    return m_core.exchange().connected() && !m_host.failure();
}

ExitCode CliSession::result(ExitCode fallback) const
{
    return m_host.failure().value_or(fallback);
}

} // namespace zelvano::cli
