#pragma once

#include "link/net/NetAddress.h"
#include "link/net/TcpConnection.h"

#include <chrono>
#include <functional>

namespace zelvano::net {

// How long closing waits for the server to end the session once the client is done: a server that
// admits one client at a time takes the next only after it has let go of this one.
inline constexpr std::chrono::milliseconds kSessionEndBound{1000};
// How long after such a close a new open of the same server takes its refusal ("Port already in
// use") as the server still letting go, and tries again.
inline constexpr std::chrono::milliseconds kReopenWindow{1000};
inline constexpr std::chrono::milliseconds kReopenPause{50};
// A port that carries no telnet learns of such a refusal only by the server ending the connection
// at once: after such a close it gives the server this long to do so.
inline constexpr std::chrono::milliseconds kRefusalWait{250};

// Says the client is done sending, then drops what the server still sends until it ends the
// connection, at most bound, in slices that let the program do its own work; at once when stop()
// holds.
void endSession(TcpConnection& connection, std::chrono::milliseconds bound,
                const std::function<bool()>& stop);

// Notes that this process has just closed its connection to the server at address.
void noteSessionClosed(const NetAddress& address);
// Whether this process closed a connection to the server at address within the last kReopenWindow.
[[nodiscard]] bool closedJustNow(const NetAddress& address);

} // namespace zelvano::net
