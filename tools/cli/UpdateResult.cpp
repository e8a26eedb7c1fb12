#include "UpdateResult.h"

#include "TextFormat.h"

namespace zelvano::cli {

ExitCode exitCodeForUpdate(UpdateOutcome outcome, const ConsoleHost& host, std::ostream& err)
{
    if (outcome == UpdateOutcome::FileRefused) {
        err << kUnlockSectionDamaged << '\n';
    }
    if (outcome == UpdateOutcome::Cancelled && host.passwordMissing()) {
        return ExitCode::Password;
    }
    return exitCodeForOutcome(outcome);
}

} // namespace zelvano::cli
