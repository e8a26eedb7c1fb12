/*
 * Runs one named action on a drive. The name is looked up in a fixed table before any connection
 * is made, so a mistyped one ends with a usage error and leaves the port alone. After connecting,
 * the table entry's function calls the service session, and the outcome becomes the exit code.
 */
#include "CliSession.h"
#include "Commands.h"
#include "DriveActions.h"
#include "TerminalQuestion.h"
#include "link/DriveCommands.h"

#include <array>
#include <functional>
#include <string_view>

namespace zelvano::cli {
namespace {

constexpr std::size_t kActionOperand = 1;

const std::array<ActionEntry, 8>& actions()
{
    // Static, because findAction hands out pointers into the table that must outlive the call.
    // Both spellings of "lüften" do the same.
    static const std::array<ActionEntry, 8> table = {{
        {"auf", [](ServiceSession& s) { s.onAction(action::Open); }, false, false},
        {"zu", [](ServiceSession& s) { s.onAction(action::Close); }, false, false},
        {"stop", [](ServiceSession& s) { s.onAction(action::Stop); }, false, false},
        {"lueften", [](ServiceSession& s) { s.onVentilate(); }, false, false},
        {"lüften", [](ServiceSession& s) { s.onVentilate(); }, false, false},
        {"positions-reset", [](ServiceSession& s) { s.onPositionReset(); }, true, false},
        {"master-reset", [](ServiceSession& s) { s.onMasterReset(); }, true, true},
        {"reset", [](ServiceSession& s) { s.onAction(action::Reset); }, false, false},
    }};
    return table;
}

} // namespace

const ActionEntry* findAction(std::string_view name)
{
    for (const ActionEntry& entry : actions()) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

ExitCode runAction(CliEnvironment& environment, const CliOptions& options)
{
    // The action is the second word; at() throws when there is none.
    const ActionEntry* entry = findAction(options.words.at(kActionOperand));
    if (entry == nullptr) {
        environment.err << "unknown action: " << options.words.at(kActionOperand)
                        << " (auf, zu, stop, lueften, positions-reset, master-reset, reset)\n";
        return ExitCode::Usage;
    }
    HostAnswers answers;
    answers.assumeYes = options.yes;
    answers.confirm = terminalConfirmation(environment);
    CliSession session(environment, options, std::move(answers));
    if (!session.connect()) {
        return session.result(ExitCode::Port);
    }
    entry->press(session.session());
    // A declined question has its own exit code, which comes before the session's result.
    if (session.host().questionDeclined()) {
        return ExitCode::NotConfirmed;
    }
    if (entry->readsEndPositions && !session.host().failure()) {
        const OperatingValues& values = session.data().values();
        // The positions are std::int8_t, which a stream would print as a character: 65 would
        // appear as "A" without int{}.
        environment.out << "Endlage Zu: " << int{values.endPositionClosed} << '\n'
                        << "Endlage Auf: " << int{values.endPositionOpen} << '\n';
    }
    return session.result();
}

} // namespace zelvano::cli
