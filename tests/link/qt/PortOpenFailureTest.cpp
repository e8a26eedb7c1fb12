/*
 * Checks the German texts a user reads when a port cannot be opened. One test provokes real
 * failures through QtSerialPort; the other passes pairs of a Qt error and a system error straight
 * to the classification and then checks two finished texts.
 */
#include "link/qt/PortOpenFailure.h"
#include "link/qt/QtSerialPort.h"
#include "sim/PseudoTerminal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace zelvano::test {
namespace {

using ::testing::HasSubstr;

// The port is local, so its message is copied out before it goes. An open that succeeds by mistake
// marks the test as failed but lets the remaining cases run.
std::string reasonOfOpening(const std::string& device)
{
    QtSerialPort port;
    EXPECT_FALSE(port.open(device, kDriveBaudRate));
    return port.lastError();
}

TEST(PortOpenFailure, EachReasonSaysWhatHappenedAndWhatToDo)
{
    // The process id in the name keeps test programs that run at the same time out of each other's
    // folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zelvano-open-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "plain.txt") << "not a port";
    sim::PseudoTerminal pty;
    ASSERT_TRUE(pty.open()) << pty.lastError();
    // Stays open for the whole loop, so the case for a busy device meets one that is really held.
    QtSerialPort holder;
    ASSERT_TRUE(holder.open(pty.slavePath(), kDriveBaudRate)) << holder.lastError();

    struct Case {
        const char* name;
        std::string device;
        const char* expected;
    };
    const Case cases[] = {
        {"missing device", (folder / "ttyUSB9").string(),
         "gibt es nicht: Der Adapter ist nicht angeschlossen"},
        {"busy in another program", pty.slavePath(), "ist von einem anderen Programm belegt"},
        {"a plain file", (folder / "plain.txt").string(), "ist kein serieller Port"},
        {"a folder", folder.string(), "ist kein serieller Port"},
        {"not even a device", "/dev/null", "ist kein serieller Port"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reason = reasonOfOpening(c.device);
        EXPECT_THAT(reason, HasSubstr(c.device));
        EXPECT_THAT(reason, HasSubstr(c.expected));
        // That is how the system words ENOTTY. The user should read that this is no serial port,
        // not the raw text.
        EXPECT_THAT(reason, ::testing::Not(HasSubstr("Inappropriate ioctl")));
    }
    std::filesystem::remove_all(folder);
}

// Tests run as root, where permissions never refuse: the sorting is checked on its own.
TEST(PortOpenFailure, SystemErrorsComeBeforeQtsGuessAndPermissionNamesTheDialoutGroup)
{
    struct Case {
        QSerialPort::SerialPortError error;
        int systemError;
        PortOpenReason reason;
    };
    // Qt reports PermissionError for the first three alike. The system error tells them apart:
    // EACCES is a missing permission and EBUSY a busy port, and with no system error at all the
    // port counts as busy.
    const Case cases[] = {
        {QSerialPort::PermissionError, EACCES, PortOpenReason::NoPermission},
        {QSerialPort::PermissionError, EBUSY, PortOpenReason::Busy},
        {QSerialPort::PermissionError, 0, PortOpenReason::Busy},
        {QSerialPort::DeviceNotFoundError, ENOENT, PortOpenReason::Missing},
        {QSerialPort::UnsupportedOperationError, ENOTTY, PortOpenReason::NotSerial},
        {QSerialPort::OpenError, EIO, PortOpenReason::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.systemError);
        EXPECT_EQ(classifyOpenFailure(c.error, c.systemError), c.reason);
    }
    // The system's text may be empty for a known reason, because the advice does not depend on it.
    // For Other that text is all there is, so it follows the device name unchanged.
    EXPECT_THAT(openFailureText(PortOpenReason::NoPermission, "/dev/ttyUSB0", ""), HasSubstr("\"dialout\""));
    EXPECT_EQ(openFailureText(PortOpenReason::Other, "/dev/ttyUSB0", "Input/output error"),
              "/dev/ttyUSB0: Input/output error");
}

} // namespace
} // namespace zelvano::test
