/*
 * Asks for a yes on the terminal and judges the typed answer. The returned function keeps a
 * reference to the environment, which must outlive it, and each call prints the prompt, then waits
 * for a line or a stop request.
 */
#include "TerminalQuestion.h"

#include "link/Cancellation.h"
#include "tools/common/TerminalLine.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include <unistd.h>

namespace zelvano::cli {
namespace {

constexpr const char* kPrompt = "Bestätigen? [j/N] ";
constexpr std::array<std::string_view, 4> kYes = {"j", "ja", "y", "yes"};

} // namespace

bool meansYes(std::string answer)
{
    // Drops whitespace inside the answer too, so " J a" becomes "ja" after lowering. An empty
    // answer matches no entry and means no.
    answer.erase(
        std::remove_if(answer.begin(), answer.end(), [](unsigned char c) { return std::isspace(c) != 0; }),
        answer.end());
    std::transform(answer.begin(), answer.end(), answer.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(kYes.begin(), kYes.end(), answer) != kYes.end();
}

std::function<bool()> terminalConfirmation(CliEnvironment& environment)
{
    if (!environment.inIsTerminal) {
        return {};
    }
    return [&environment] {
        environment.err << kPrompt << std::flush;
        const std::optional<std::string> line = tools::readLineUnlessStopped(STDIN_FILENO, environment.stop);
        // Without a line the cursor still stands behind the prompt.
        if (!line) {
            environment.err << '\n';
        }
        // A stop request that arrives along with the answer outweighs a yes.
        return line && !environment.stop.cancelled() && meansYes(*line);
    };
}

} // namespace zelvano::cli
