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
#include <vector>

namespace zelvano::test {
namespace {

constexpr char kProgram[] = "/usr/sbin/ser2net";
// Far longer than ser2net takes to listen, also on a loaded machine.
constexpr auto kStartBound = std::chrono::seconds(20);
constexpr char kListenState[] = "0A";

// A socket bound to a free port of the address and left so until the server listens on that port
// too (both allow the address's reuse), so no other test side by side is handed the same port.
int reservePort(const std::string& address, std::uint16_t& port)
{
    const int reserving = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    ::setsockopt(reserving, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    ::inet_pton(AF_INET, address.c_str(), &where.sin_addr);
    socklen_t length = sizeof where;
    ::bind(reserving, reinterpret_cast<sockaddr*>(&where), sizeof where);
    ::getsockname(reserving, reinterpret_cast<sockaddr*>(&where), &length);
    port = ntohs(where.sin_port);
    return reserving;
}

// Whether a socket listens on the port, from the system's table of TCP sockets. No connection is
// made, so the server sees no client.
bool listening(std::uint16_t port)
{
    std::ifstream table("/proc/net/tcp");
    char hexPort[8];
    std::snprintf(hexPort, sizeof hexPort, ":%04X", static_cast<unsigned>(port));
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot;
        std::string local;
        std::string remote;
        std::string state;
        fields >> slot >> local >> remote >> state;
        if (local.ends_with(hexPort) && state == kListenState) {
            return true;
        }
    }
    return false;
}

} // namespace

Ser2netServer::Ser2netServer(const std::filesystem::path& scratch, const std::string& device,
                             Ser2netSetup setup)
    : m_log(scratch / "ser2net.log"), m_address(setup.listenAddress), m_raw(setup.raw)
{
    const int reserving = reservePort(m_address, m_port);
    const std::filesystem::path config = scratch / "ser2net.yaml";
    // No delay for small segments and no waiting for more characters before sending: a drive's
    // reply of a few bytes goes out at once.
    std::ofstream(config) << "connection: &drive\n"
                          << "  accepter: "
                          << (setup.raw       ? ""
                              : setup.comPort ? "telnet(rfc2217),"
                                              : "telnet,")
                          << "tcp(nodelay)," << m_address << "," << m_port << "\n"
                          << "  connector: serialdev," << device << ",19200n81,local\n"
                          << "  options:\n"
                          << "    chardelay: false\n";
    const std::string pidFile = (scratch / "ser2net.pid").string();
    std::vector<std::string> arguments{kProgram, "-n", "-c", config.string(), "-P", pidFile};
    // Everything the child needs is made before the fork: a child of a process with threads may
    // only call what is safe in a signal handler until it runs the program.
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const int log = ::open(m_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    m_pid = ::fork();
    if (m_pid == 0) {
        ::dup2(log, STDERR_FILENO);
        ::dup2(log, STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(log);
    const auto deadline = std::chrono::steady_clock::now() + kStartBound;
    while (m_pid > 0 && !m_listening && std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            // It ended at once: its log says why.
            m_pid = -1;
            break;
        }
        m_listening = listening(m_port);
        if (!m_listening) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ::close(reserving);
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
    return (m_raw ? "socket://" : "rfc2217://") + m_address + ":" + std::to_string(m_port);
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
