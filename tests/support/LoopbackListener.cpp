/*
 * Binds to port zero on the loopback, so the system picks a free port, which getsockname() then
 * reads back for port().
 */
#include "support/LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zelvano::test {

LoopbackListener::LoopbackListener(int backlog) : m_socket(::socket(AF_INET, SOCK_STREAM, 0))
{
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof where;
    ::bind(m_socket, reinterpret_cast<sockaddr*>(&where), sizeof where);
    ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&where), &length);
    ::listen(m_socket, backlog);
    m_port = ntohs(where.sin_port);
}

LoopbackListener::~LoopbackListener()
{
    ::close(m_socket);
}

int LoopbackListener::accept() const
{
    // Blocks until a connection is there. The caller owns the returned socket and must close it.
    return ::accept(m_socket, nullptr, nullptr);
}

} // namespace zelvano::test
