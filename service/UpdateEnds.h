#pragma once

#include "service/Outcome.h"

namespace zelvano {

class BootloaderLink;
class ChainCancel;
class DriveConnection;
class SerialPort;
class WorkProgress;

// The ways a firmware update ends once the drive has been touched: what the drive is left doing,
// the box, the progress bar and the connection's look, in the order the window has always shown.
class UpdateEnds {
public:
    UpdateEnds(DriveConnection& connection, WorkProgress& progress, BootloaderLink& bootloader,
               SerialPort& port)
        : m_connection(connection), m_progress(progress), m_bootloader(bootloader), m_port(port)
    {
    }

    void setCancel(ChainCancel* cancel) { m_cancel = cancel; }
    // Whether the program is being stopped and the update may stop now.
    [[nodiscard]] bool stopping();

    // A phase failed with the drive in its bootloader (the box says it stays there); a lost line
    // ends as onLostLine.
    [[nodiscard]] Outcome phaseFailed(FailureKind phase, LinkResult cause);
    // The failure's box with the drive left in its bootloader, the connect button free again.
    [[nodiscard]] Outcome inBootloader(const Failure& failure);
    // Writing or verifying failed: the box, its detail what failed, and the disconnected look.
    [[nodiscard]] Outcome notTransferred(LinkResult cause, const char* what);
    // Nothing more is sent over a line that has gone: the box names the port's reason, and the
    // window shows the connection ended.
    [[nodiscard]] Outcome onLostLine(FailureKind phase);
    // Stopped before anything was erased: the drive's application is whole, so it is started again
    // rather than leaving the drive waiting in its bootloader.
    [[nodiscard]] Outcome leaveBootloader();
    // The progress bar hidden and the connection ended, whatever the outcome.
    [[nodiscard]] Outcome finish(Outcome outcome);

private:
    DriveConnection& m_connection;
    WorkProgress& m_progress;
    BootloaderLink& m_bootloader;
    SerialPort& m_port;
    ChainCancel* m_cancel = nullptr;
};

} // namespace zelvano
