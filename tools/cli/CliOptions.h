#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvano::cli {

// The command line of zelvano-cli, split into the command words and the options. Options may
// stand anywhere before "--", which ends them; "--name VALUE" and "--name=VALUE" are the same, and
// the one-letter flags may be combined ("-qv").
struct CliOptions {
    std::vector<std::string> ports;          // --port DEVICE, repeatable
    std::vector<std::string> words;          // the command, its sub-command and operands
    bool help = false;                       // --help, -h
    bool yes = false;                        // --yes: answer the questions with OK
    bool json = false;                       // --json
    bool allDrives = false;                  // --all-drives: every drive adapter discovery finds
    std::optional<std::string> logFile;      // --log FILE: one JSON line per drive appended
    bool quiet = false;                      // -q, --quiet: only failures on the error stream
    bool verbose = false;                    // -v, --verbose: every frame on the error stream
    bool version = false;                    // --version
    std::optional<std::string> csvFile;      // --csv FILE
    std::optional<int> seconds;              // --seconds N
    std::optional<std::string> passwordFile; // --password-file FILE
    std::optional<std::string> dumpFolder;   // --dump-dir DIR
    std::optional<int> tries;                // --tries N: tries per bootloader request
    // --no-keep-start-words: update although no copy of the drive's start words can be kept
    bool withoutStartWordCopy = false;
    bool skipBlank = false;                // --skip-blank: blocks left erased are not written
    bool watch = false;                    // --watch: the command on each drive as it appears
    bool dryRun = false;                   // --dry-run: what would change, nothing written
    std::optional<std::string> outputFile; // --output FILE: the configuration file written
    std::optional<std::string> fromFile;   // --from FILE: the configuration file read
    // The long names of the options given, each once, so a command can refuse those it does not
    // take. --port and the options every command takes are not listed.
    std::vector<std::string_view> given;
    // Empty when the command line was well formed, else a message for the user.
    std::string error;
};

// arguments: the command line after the program's name.
[[nodiscard]] CliOptions parseCliOptions(const std::vector<std::string>& arguments);

} // namespace zelvano::cli
