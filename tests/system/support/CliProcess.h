#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zelvano::test {

// What the program's standard input is.
enum class InputKind {
    Nothing,  // /dev/null
    Text,     // a file holding the given text
    Terminal, // the slave of a pseudo-terminal the test holds, echo on
    Path,     // the file or device the given text names (/dev/zero, a huge file)
};

// How a program run ended: its exit code, or the signal that killed it.
struct ProcessEnd {
    std::optional<int> exitCode;
    std::optional<int> killedBy;
    // The most memory the program held at once, in KiB.
    long peakKib = 0;
};

// zelvano-cli (or another of the project's programs) as a real process, with standard output and
// standard error in files of the scratch folder, for tests that send it signals or hand it a full
// disk. The destructor kills a program that is still running.
class CliProcess {
public:
    CliProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& scratch, InputKind input = InputKind::Nothing,
               const std::string& inputText = {}, std::optional<std::filesystem::path> standardOutput = {});
    ~CliProcess();
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    [[nodiscard]] bool started() const { return m_pid > 0; }
    void signal(int number) const;
    // Waits up to bound for the program to end; nothing if it still runs then.
    [[nodiscard]] std::optional<ProcessEnd> waitForEnd(std::chrono::milliseconds bound);
    // Waits up to bound until standard error holds part.
    [[nodiscard]] bool waitForError(const std::string& part, std::chrono::milliseconds bound) const;

    [[nodiscard]] std::string out() const;
    [[nodiscard]] std::string err() const;
    // Whether the terminal on standard input echoes typed characters (InputKind::Terminal only).
    [[nodiscard]] bool terminalEchoes() const;
    // Types text on that terminal; what the terminal showed back (its echo) within a short while.
    [[nodiscard]] std::string typeOnTerminal(const std::string& text) const;

private:
    int m_pid = -1;
    int m_terminalMaster = -1;
    int m_terminalSlave = -1;
    std::filesystem::path m_outPath;
    std::filesystem::path m_errPath;
};

// Polls condition until it holds or bound has passed; its last answer.
[[nodiscard]] bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds bound);

} // namespace zelvano::test
