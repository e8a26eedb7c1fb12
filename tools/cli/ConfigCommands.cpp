#include "CliSession.h"
#include "Commands.h"
#include "ConfigChanges.h"
#include "ConfigReport.h"
#include "TextFormat.h"
#include "service/ServiceTexts.h"

#include <vector>

namespace zelvano::cli {
namespace {

// "zelvano-cli config set A B ...": the assignments follow the two command words.
constexpr std::size_t kFirstAssignment = 2;

} // namespace

ExitCode runIdentify(CliEnvironment& environment, const CliOptions& options)
{
    CliSession session(environment, options);
    // The connect sequence identifies (retrying as the window does) before its reads.
    // A version read by a connect that failed later is no answer: nothing is printed then.
    if (!session.connect()) {
        return session.result(ExitCode::Port);
    }
    const std::string& version = session.settings().members().softwareVersion;
    if (options.json) {
        environment.out << "{\"softwareVersion\": " << jsonDriveText(version) << "}\n";
    } else {
        environment.out << plainDriveText(version) << '\n';
    }
    return session.result();
}

ExitCode runConfigGet(CliEnvironment& environment, const CliOptions& options)
{
    CliSession session(environment, options);
    if (!session.connect()) {
        return session.result(ExitCode::Port);
    }
    if (options.json) {
        printConfigurationJson(environment.out, session.settings(), session.data());
    } else {
        printConfiguration(environment.out, session.settings(), session.data());
    }
    return ExitCode::Success;
}

ExitCode runConfigSet(CliEnvironment& environment, const CliOptions& options)
{
    // Every value is checked before the port is even opened.
    const std::vector<std::string> assignments(options.words.begin() + kFirstAssignment, options.words.end());
    const ConfigChangesResult parsed = parseConfigChanges(assignments);
    if (!parsed.error.empty()) {
        environment.err << parsed.error << '\n';
        return ExitCode::Usage;
    }
    CliSession session(environment, options);
    if (!session.connect()) {
        return session.result(ExitCode::Port);
    }
    applyConfigChanges(parsed.changes, session.settings());
    if (!session.session().writeConfiguration().done()) {
        return session.result(ExitCode::DriveRefused);
    }
    return session.result();
}

} // namespace zelvano::cli
