/*
 * Runs the shell completion in a real bash and checks what it offers for half-typed command lines.
 * The helper builds a one-line script that sources the completion, sets bash's completion
 * variables by hand, calls the completion function and prints the candidates one per line, which
 * come back as a vector. The test walks a table of command lines against it; a row names only the
 * words that matter to it, and further candidates do not fail it.
 */
#include "support/ScratchFolder.h"
#include "system/support/CliProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace zelvano::test {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;

// What bash offers for the last of words, from the completion as installed, in a plain bash
// without the bash-completion package's helpers.
std::vector<std::string> offered(const std::filesystem::path& scratch, const std::vector<std::string>& words)
{
    std::string line = "source '" ZELVANO_COMPLETION_FILE "' && COMP_WORDS=(";
    // Each word goes into single quotes as it is, so a word must not contain a single quote
    // itself.
    for (const std::string& word : words) {
        line += " '" + word + "'";
    }
    // COMP_CWORD counts from zero and points at the last word: three words, as in "zelvano-cli
    // help" plus an empty one, give 2. words must not be empty, because the subtraction is
    // unsigned and would wrap.
    line += " ) && COMP_CWORD=" + std::to_string(words.size() - 1) +
            " && _zelvano_cli && printf '%s\\n' \"${COMPREPLY[@]}\"";
    CliProcess bash("/bin/bash", {"--norc", "--noprofile", "-c", "cd '" + scratch.string() + "' && " + line},
                    scratch);
    const std::optional<ProcessEnd> end = bash.waitForEnd(10s);
    // An ASSERT_ macro returns without a value and would not compile in a function that returns a
    // vector.
    EXPECT_TRUE(end && end->exitCode == std::optional<int>(0)) << bash.err();
    EXPECT_EQ(bash.err(), "");
    std::vector<std::string> result;
    std::istringstream text(bash.out());
    for (std::string word; std::getline(text, word);) {
        // With an empty COMPREPLY, printf still prints one bare newline. Skipping blank lines
        // turns that into an empty result, which the IsEmpty check at the end relies on.
        if (!word.empty()) {
            result.push_back(word);
        }
    }
    return result;
}

TEST(Completion, OffersWhatEachPlaceOfTheCommandLineTakes)
{
    ScratchFolder scratchFolder;
    const std::filesystem::path scratch = scratchFolder.path();
    std::ofstream(scratch / "runs.jsonl") << "";
    struct Case {
        std::vector<std::string> words;
        std::vector<std::string> offered;
        std::vector<std::string> notOffered;
    };
    const Case cases[] = {
        {{"zelvano-cli", ""},
         {"help", "--version", "-q", "-v", "--all-drives", "--log", "identify", "firmware"},
         {}},
        {{"zelvano-cli", "help", ""}, {"config", "firmware", "monitor"}, {"--json"}},
        {{"zelvano-cli", "identify", "-"}, {"--json", "--log", "--all-drives"}, {"--yes", "--csv"}},
        {{"zelvano-cli", "config", "get", "-"}, {"--json", "--log"}, {"--yes"}},
        {{"zelvano-cli", "action", "auf", "-"}, {"--yes", "--json", "--log"}, {"--csv"}},
        {{"zelvano-cli", "--port", "/dev/pts/3", "firmware", "update", "-"},
         {"--password-file", "--dump-dir", "--json", "--log"},
         {"--csv"}},
        {{"zelvano-cli", "firmware", "check", "-"}, {"--password-file"}, {"--yes", "--log"}},
        {{"zelvano-cli", "monitor", "-"}, {"--csv", "--seconds", "--json"}, {"--yes", "--all-drives"}},
        {{"zelvano-cli", "--log", "ru"}, {"runs.jsonl"}, {}},
        {{"zelvano-cli", "--log", "runs.jsonl", "con"}, {"config"}, {}},
        {{"zelvano-cli", "--", "config", ""}, {"get", "set"}, {}},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& word : c.words) {
            shown += word + " ";
        }
        SCOPED_TRACE(shown);
        const std::vector<std::string> words = offered(scratch, c.words);
        for (const std::string& word : c.offered) {
            EXPECT_THAT(words, Contains(word));
        }
        for (const std::string& word : c.notOffered) {
            EXPECT_THAT(words, Not(Contains(word)));
        }
    }
    EXPECT_THAT(offered(scratch, {"zelvano-cli", "--", "config", "get", "-"}), IsEmpty())
        << "no options after --";
}

} // namespace
} // namespace zelvano::test
