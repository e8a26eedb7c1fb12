#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace zelvano::test {

// How the generated configuration serves the device.
struct Ser2netSetup {
    // The telnet com-port option on (a server that refuses it otherwise).
    bool comPort = true;
    // No telnet at all: the line's bytes on plain TCP (comPort is then of no account).
    bool raw = false;
    // Where the server listens; the client connects to the same address.
    std::string listenAddress = "127.0.0.1";
};

// Debian's ser2net serving one device on a free TCP port, from a configuration written into the
// scratch folder, as a process of the test's own: ended by its process id when the test ends it or
// goes out of scope.
class Ser2netServer {
public:
    Ser2netServer(const std::filesystem::path& scratch, const std::string& device, Ser2netSetup setup = {});
    ~Ser2netServer();
    Ser2netServer(const Ser2netServer&) = delete;
    Ser2netServer& operator=(const Ser2netServer&) = delete;

    // The program is installed where the tests look for it.
    [[nodiscard]] static bool installed();
    // It runs and listens.
    [[nodiscard]] bool started() const { return m_listening; }
    // The port's name for the tool: rfc2217://ADDRESS:PORT, for a raw server socket://ADDRESS:PORT.
    [[nodiscard]] std::string url() const;
    [[nodiscard]] std::uint16_t port() const { return m_port; }
    // Kills the server, as a server box that loses power: its connections end.
    void end();
    // What the server wrote on standard error, for a failure's message.
    [[nodiscard]] std::string log() const;

private:
    std::filesystem::path m_log;
    std::string m_address;
    std::uint16_t m_port = 0;
    bool m_raw = false;
    int m_pid = -1;
    bool m_listening = false;
};

} // namespace zelvano::test
