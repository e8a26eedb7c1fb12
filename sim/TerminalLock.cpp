/*
 * Tells from the lock files in /run/lock and /var/lock whether a terminal is taken, probing with
 * signal 0 whether the process a file names still exists.
 */
#include "sim/TerminalLock.h"

#include <cerrno>
#include <fstream>
#include <signal.h>
#include <unistd.h>

namespace zelvano::sim {

bool lockFileHeld(const std::string& path)
{
    if (access(path.c_str(), F_OK) != 0) {
        return false;
    }
    std::ifstream file(path);
    long owner = 0;
    // kill takes zero and negative numbers for groups of processes, so they must not reach it.
    if (!(file >> owner) || owner <= 0) {
        return true;
    }
    // EPERM: the owner runs under another user, which still holds the lock.
    return kill(static_cast<pid_t>(owner), 0) == 0 || errno != ESRCH;
}

bool terminalLockedByAnotherProgram(const std::string& slavePath)
{
    // "/dev/pts/5" leads to "LCK..pts_5"; a lock in either folder is enough.
    const std::string name = slavePath.substr(slavePath.rfind('/') + 1);
    for (const char* lockFolder : {"/run/lock/", "/var/lock/"}) {
        if (lockFileHeld(std::string(lockFolder) + "LCK..pts_" + name)) {
            return true;
        }
    }
    return false;
}

} // namespace zelvano::sim
