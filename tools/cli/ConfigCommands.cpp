/*
 * Runs identify, config get and config set on a single drive. Each opens a CliSession and
 * connects, and a failed connect ends the command with the session's exit code. After that the two
 * reading commands print or save what the connect sequence put into the models, while config set
 * hands its planned changes to setConfiguration.
 */
#include "CliSession.h"
#include "Commands.h"
#include "ConfigChanges.h"
#include "ConfigDryRun.h"
#include "ConfigFile.h"
#include "ConfigReport.h"
#include "FailureJson.h"
#include "TextFormat.h"
#include "service/ServiceTexts.h"

#include <vector>

namespace zelvano::cli {

ExitCode runIdentify(CliEnvironment& environment, const CliOptions& options)
{
    CliSession session(environment, options);
    // The connect sequence identifies (retrying as the window does) before its reads.
    // A version read by a connect that failed later is no answer: nothing is printed then.
    if (!session.connect()) {
        // Port is the fallback for a connect that failed without a recorded failure. result comes
        // before the JSON because it can still question the bootloader, and because it supplies
        // the code to print.
        const ExitCode failed = session.result(ExitCode::Port);
        if (options.json) {
            printFailureJson(environment.out, session.host(), failed);
        }
        return failed;
    }
    const std::string& version = session.settings().members().softwareVersion;
    if (options.json) {
        environment.out << "{\"softwareVersion\": " << jsonDriveText(version) << ", \"failure\": null}\n";
    } else {
        environment.out << plainDriveText(version) << '\n';
    }
    return session.result();
}

ExitCode runConfigGet(CliEnvironment& environment, const CliOptions& options)
{
    CliSession session(environment, options);
    if (!session.connect()) {
        const ExitCode failed = session.result(ExitCode::Port);
        if (options.json) {
            printFailureJson(environment.out, session.host(), failed);
        }
        return failed;
    }
    // A file name takes precedence over --json: the file gets the configuration, and standard
    // output just its name.
    if (options.outputFile) {
        if (const std::string error =
                writeConfigFile(*options.outputFile, configFileText(session.settings()));
            !error.empty()) {
            environment.err << error << '\n';
            return ExitCode::File;
        }
        environment.out << "config: " << *options.outputFile << '\n';
    } else if (options.json) {
        printConfigurationJson(environment.out, session.settings(), session.data(), ConfigJson::Alone);
    } else {
        printConfiguration(environment.out, session.settings(), session.data());
    }
    return ExitCode::Success;
}

ExitCode runConfigSet(CliEnvironment& environment, const CliOptions& options)
{
    // Every value is checked before the port is even opened.
    const ConfigSetPlan plan = planConfigSet(options);
    if (plan.code != ExitCode::Success) {
        environment.err << plan.error << '\n';
        return plan.code;
    }
    CliSession session(environment, options);
    if (!session.connect()) {
        // No failure JSON is printed here, since runCli sends config set with --json to
        // runOnSeveralDrives even for one drive.
        return session.result(ExitCode::Port);
    }
    return setConfiguration(session, plan.changes, options.dryRun, environment.out);
}

} // namespace zelvano::cli
