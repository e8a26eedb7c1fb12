#include "link/net/WinsockTcpConnection.h"

#include "link/LongWait.h"
#include "link/net/DurationText.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <algorithm>
#include <mutex>

namespace zelvano::net {
namespace {

using Clock = std::chrono::steady_clock;

class WinsockTcpConnection final : public TcpConnection {
public:
    explicit WinsockTcpConnection(SOCKET socket) : m_socket(socket) {}
    ~WinsockTcpConnection() override { ::closesocket(m_socket); }
    WinsockTcpConnection(const WinsockTcpConnection&) = delete;
    WinsockTcpConnection& operator=(const WinsockTcpConnection&) = delete;

    std::optional<std::size_t> send(const std::uint8_t* data, std::size_t count) override
    {
        const int sent = ::send(m_socket, reinterpret_cast<const char*>(data), clamped(count), 0);
        if (sent != SOCKET_ERROR) {
            return static_cast<std::size_t>(sent);
        }
        return ::WSAGetLastError() == WSAEWOULDBLOCK ? std::optional<std::size_t>(0) : std::nullopt;
    }

    std::optional<std::size_t> receive(std::uint8_t* buffer, std::size_t maxCount) override
    {
        const int got = ::recv(m_socket, reinterpret_cast<char*>(buffer), clamped(maxCount), 0);
        if (got > 0) {
            return static_cast<std::size_t>(got);
        }
        if (got == 0) {
            return std::nullopt;
        }
        return ::WSAGetLastError() == WSAEWOULDBLOCK ? std::optional<std::size_t>(0) : std::nullopt;
    }

    void waitUntilReadable(std::chrono::milliseconds bound) override { wait(POLLRDNORM, bound); }
    void waitUntilWritable(std::chrono::milliseconds bound) override { wait(POLLWRNORM, bound); }
    void endSending() override { ::shutdown(m_socket, SD_SEND); }

private:
    static int clamped(std::size_t count)
    {
        constexpr std::size_t kLargestTransfer = 1 << 20;
        return static_cast<int>(std::min(count, kLargestTransfer));
    }

    void wait(short events, std::chrono::milliseconds bound)
    {
        WSAPOLLFD entry{m_socket, events, 0};
        ::WSAPoll(&entry, 1, static_cast<INT>(std::max<std::int64_t>(bound.count(), 0)));
    }

    SOCKET m_socket;
};

// The system's words for a Winsock error, in the user's language.
std::string systemText(int error)
{
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length != 0 && buffer != nullptr ? std::wstring(buffer, length) : std::wstring();
    LocalFree(buffer);
    while (!text.empty() &&
           (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.')) {
        text.pop_back();
    }
    if (text.empty()) {
        return "Winsock-Fehler " + std::to_string(error);
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size, nullptr,
                        nullptr);
    return utf8;
}

std::wstring wideText(const std::string& utf8)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

// Winsock must be started before its first use; it is never stopped while the process lives.
std::optional<std::string> startWinsock()
{
    static std::once_flag started;
    static int failure = 0;
    std::call_once(started, [] {
        WSADATA data{};
        failure = ::WSAStartup(MAKEWORD(2, 2), &data);
    });
    return failure == 0 ? std::nullopt : std::optional(systemText(failure));
}

// One attempt on one of the host's addresses: its socket, or the reason it did not connect.
SOCKET connectOne(const addrinfo& address, Clock::time_point deadline, std::chrono::milliseconds bound,
                  std::string& error)
{
    const SOCKET socket = ::WSASocketW(address.ai_family, address.ai_socktype, address.ai_protocol, nullptr,
                                       0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (socket == INVALID_SOCKET) {
        error = systemText(::WSAGetLastError());
        return INVALID_SOCKET;
    }
    u_long nonBlocking = 1;
    ::ioctlsocket(socket, FIONBIO, &nonBlocking);
    int failure = ::connect(socket, address.ai_addr, static_cast<int>(address.ai_addrlen)) == 0
                      ? 0
                      : ::WSAGetLastError();
    if (failure == WSAEWOULDBLOCK) {
        // select, not WSAPoll: before Windows 10 2004 WSAPoll never reports a refused connection.
        // A refused one shows in the exception set.
        int ready = 0;
        // In slices, so the program does its own work while a far host takes its time.
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                ready = 0;
                break;
            }
            const auto slice = std::min(left, kLongWaitSlice);
            timeval wait{static_cast<long>(slice.count() / 1000),
                         static_cast<long>(slice.count() % 1000 * 1000)};
            fd_set writable;
            fd_set failed;
            FD_ZERO(&writable);
            FD_ZERO(&failed);
            FD_SET(socket, &writable);
            FD_SET(socket, &failed);
            ready = ::select(0, nullptr, &writable, &failed, &wait);
            if (ready != 0) {
                break;
            }
            duringLongWait();
        }
        int length = sizeof failure;
        if (ready <= 0) {
            failure = ready == 0 ? WSAETIMEDOUT : ::WSAGetLastError();
        } else if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&failure), &length) !=
                   0) {
            failure = ::WSAGetLastError();
        }
    }
    if (failure != 0) {
        error = failure == WSAETIMEDOUT ? "keine Antwort innerhalb von " + durationText(bound)
                                        : systemText(failure);
        ::closesocket(socket);
        return INVALID_SOCKET;
    }
    const BOOL noDelay = TRUE;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
    return socket;
}

} // namespace

TcpConnectResult connectWinsock(const NetAddress& address, std::chrono::milliseconds bound)
{
    if (const std::optional<std::string> notStarted = startWinsock()) {
        return {nullptr, *notStarted};
    }
    const Clock::time_point deadline = Clock::now() + bound;
    addrinfoW hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfoW* found = nullptr;
    const std::wstring host = wideText(address.host);
    const std::wstring service = std::to_wstring(address.port);
    if (const int failure = ::GetAddrInfoW(host.c_str(), service.c_str(), &hints, &found); failure != 0) {
        return {nullptr, systemText(failure)};
    }
    std::string error;
    SOCKET socket = INVALID_SOCKET;
    for (const addrinfoW* candidate = found; candidate != nullptr && socket == INVALID_SOCKET;
         candidate = candidate->ai_next) {
        addrinfo narrowed{};
        narrowed.ai_family = candidate->ai_family;
        narrowed.ai_socktype = candidate->ai_socktype;
        narrowed.ai_protocol = candidate->ai_protocol;
        narrowed.ai_addrlen = candidate->ai_addrlen;
        narrowed.ai_addr = candidate->ai_addr;
        socket = connectOne(narrowed, deadline, bound, error);
    }
    ::FreeAddrInfoW(found);
    if (socket == INVALID_SOCKET) {
        return {nullptr, error};
    }
    return {std::make_unique<WinsockTcpConnection>(socket), {}};
}

} // namespace zelvano::net
