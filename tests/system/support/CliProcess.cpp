#include "CliProcess.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include <array>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace zelvano::test {
namespace {

constexpr auto kPollStep = std::chrono::milliseconds(10);

std::string readWhole(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

} // namespace

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return condition();
        }
        std::this_thread::sleep_for(kPollStep);
    }
    return true;
}

CliProcess::CliProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                       const std::filesystem::path& scratch, InputKind input, const std::string& inputText,
                       std::optional<std::filesystem::path> standardOutput)
    : m_outPath(standardOutput.value_or(scratch / "stdout.txt")), m_errPath(scratch / "stderr.txt")
{
    const std::filesystem::path inputPath = scratch / "stdin.txt";
    std::string inputName = "/dev/null";
    if (input == InputKind::Text) {
        std::ofstream(inputPath, std::ios::binary) << inputText;
        inputName = inputPath.string();
    } else if (input == InputKind::Path) {
        inputName = inputText;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input == InputKind::Terminal) {
        if (::openpty(&m_terminalMaster, &m_terminalSlave, nullptr, nullptr, nullptr) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            return;
        }
        posix_spawn_file_actions_adddup2(&actions, m_terminalSlave, STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inputName.c_str(), O_RDONLY, 0);
    }
    const std::string outName = m_outPath.string();
    const std::string errName = m_errPath.string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    // The stop signals as a terminal would give them, whatever the test runner was started with
    // (a background job ignores SIGINT and SIGQUIT, which the program would then keep ignoring).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        sigaddset(&stopSignals, number);
    }
    posix_spawnattr_setsigdefault(&attributes, &stopSignals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) == 0) {
        m_pid = pid;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

CliProcess::~CliProcess()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    for (const int fd : {m_terminalMaster, m_terminalSlave}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void CliProcess::signal(int number) const
{
    if (m_pid > 0) {
        ::kill(m_pid, number);
    }
}

std::optional<ProcessEnd> CliProcess::waitForEnd(std::chrono::milliseconds bound)
{
    if (m_pid <= 0) {
        return ProcessEnd{};
    }
    int status = 0;
    rusage usage{};
    const bool ended = eventually([&] { return ::wait4(m_pid, &status, WNOHANG, &usage) == m_pid; }, bound);
    if (!ended) {
        return std::nullopt;
    }
    m_pid = -1;
    ProcessEnd end;
    end.peakKib = usage.ru_maxrss;
    if (WIFEXITED(status)) {
        end.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        end.killedBy = WTERMSIG(status);
    }
    return end;
}

bool CliProcess::waitForError(const std::string& part, std::chrono::milliseconds bound) const
{
    return eventually([&] { return err().find(part) != std::string::npos; }, bound);
}

std::string CliProcess::out() const
{
    return readWhole(m_outPath);
}

std::string CliProcess::err() const
{
    return readWhole(m_errPath);
}

std::string CliProcess::typeOnTerminal(const std::string& text) const
{
    if (m_terminalMaster < 0 || ::write(m_terminalMaster, text.data(), text.size()) < 0) {
        return {};
    }
    std::string shown;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (;;) {
        pollfd ready{m_terminalMaster, POLLIN, 0};
        std::array<char, 256> buffer{};
        if (::poll(&ready, 1, 0) <= 0) {
            return shown;
        }
        const ssize_t got = ::read(m_terminalMaster, buffer.data(), buffer.size());
        if (got <= 0) {
            return shown;
        }
        shown.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

bool CliProcess::terminalEchoes() const
{
    termios settings{};
    return m_terminalSlave >= 0 && ::tcgetattr(m_terminalSlave, &settings) == 0 &&
           (settings.c_lflag & ECHO) != 0;
}

} // namespace zelvano::test
