#include "support/Ser2netServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace zelvano::test {
namespace {

constexpr char kProgram[] = "/usr/sbin/ser2net";
constexpr auto kStartBound = std::chrono::seconds(5);

// A TCP port nobody listens on now, from the system.
std::uint16_t freePort(const std::string& address)
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    ::inet_pton(AF_INET, address.c_str(), &where.sin_addr);
    socklen_t length = sizeof where;
    ::bind(probe, reinterpret_cast<sockaddr*>(&where), sizeof where);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&where), &length);
    ::close(probe);
    return ntohs(where.sin_port);
}

// Someone listens on the port when it cannot be bound; no connection is made to find out, so the
// server sees no client.
bool listening(const std::string& address, std::uint16_t port)
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    ::inet_pton(AF_INET, address.c_str(), &where.sin_addr);
    const bool taken =
        ::bind(probe, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 && errno == EADDRINUSE;
    ::close(probe);
    return taken;
}

// The same, asked inside another network namespace through the launcher.
bool listeningThrough(const std::vector<std::string>& launcher, std::uint16_t port)
{
    std::string command;
    for (const std::string& part : launcher) {
        command += part + " ";
    }
    command += "ss -Hltn 'sport = :" + std::to_string(port) + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return false;
    }
    char line[256];
    const bool any = std::fgets(line, sizeof line, pipe) != nullptr;
    ::pclose(pipe);
    return any;
}

// A namespace of the test's own has every port free.
constexpr std::uint16_t kNamespacePort = 2001;

} // namespace

Ser2netServer::Ser2netServer(const std::filesystem::path& scratch, const std::string& device,
                             Ser2netSetup setup)
    : m_log(scratch / "ser2net.log"), m_address(setup.listenAddress),
      m_port(setup.launcher.empty() ? freePort(setup.listenAddress) : kNamespacePort)
{
    const std::filesystem::path config = scratch / "ser2net.yaml";
    // No delay for small segments and no waiting for more characters before sending: a drive's
    // reply of a few bytes goes out at once.
    std::ofstream(config) << "connection: &drive\n"
                          << "  accepter: " << (setup.comPort ? "telnet(rfc2217)," : "telnet,")
                          << "tcp(nodelay)," << m_address << "," << m_port << "\n"
                          << "  connector: serialdev," << device << ",19200n81,local\n"
                          << "  options:\n"
                          << "    chardelay: false\n";
    std::vector<std::string> arguments = setup.launcher;
    const std::string pidFile = (scratch / "ser2net.pid").string();
    for (const std::string& part : {std::string(kProgram), std::string("-n"), std::string("-c"),
                                    config.string(), std::string("-P"), pidFile}) {
        arguments.push_back(part);
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        const int log = ::open(m_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(log, STDERR_FILENO);
        ::dup2(log, STDOUT_FILENO);
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + kStartBound;
    while (m_pid > 0 && !m_listening && std::chrono::steady_clock::now() < deadline) {
        m_listening =
            setup.launcher.empty() ? listening(m_address, m_port) : listeningThrough(setup.launcher, m_port);
        if (!m_listening) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

Ser2netServer::~Ser2netServer()
{
    end();
}

bool Ser2netServer::installed()
{
    return ::access(kProgram, X_OK) == 0;
}

std::string Ser2netServer::url() const
{
    return "rfc2217://" + m_address + ":" + std::to_string(m_port);
}

void Ser2netServer::end()
{
    if (m_pid <= 0) {
        return;
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    m_listening = false;
}

std::string Ser2netServer::log() const
{
    std::ifstream in(m_log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace zelvano::test
