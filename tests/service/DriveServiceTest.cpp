/*
 * Runs whole DriveService objects against fake drives and checks what their sessions do on the
 * line. A OneDrive bundles a service with its own port, clock, host and settings; bytes the
 * service writes come back through the port's callback into answer(), which queues a reply once a
 * request is complete. Requests are counted there, so a test can name those that are to be lost
 * and see how many were sent. Two such bundles side by side show that nothing is shared between
 * services.
 */
#include "service/DriveService.h"
#include "link/DriveCommands.h"
#include "pages/model/SettingsModel.h"
#include "support/DriveFrames.h"
#include "support/FakeClock.h"
#include "support/FakeDeviceSource.h"
#include "support/FakePort.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zelvano::test {
namespace {

// Takes the place of the operating data display: it reports no window and drops the values it is
// given, so the tests judge by the session, the settings and the port alone.
class IgnoredData final : public OperatingDataView {
public:
    [[nodiscard]] bool hasWindow() const override { return false; }
    void attachPort() override {}
    void setPosition(std::int8_t) override {}
    void setState(std::uint8_t) override {}
    void setVentilating(std::uint8_t) override {}
    void setEndPositionClosed(std::int8_t) override {}
    void setEndPositionOpen(std::int8_t) override {}
    void setCycleCounter(std::uint32_t) override {}
    void setLastError(std::uint8_t) override {}
    void addMotorCurrentSample(std::uint16_t) override {}
    void setCurrentLimit(std::uint16_t) override {}
};

// One drive on its own fake line, served by its own service. It answers every request well: Identify
// with its version, every parameter with the same value.
struct OneDrive {
    OneDrive(std::string device, std::string driveVersion) : version(std::move(driveVersion))
    {
        // The callback holds this object's address, so a OneDrive has to stay where it was built.
        // It is set before the service exists, so no byte the service writes can be missed.
        port.onByteWritten = [this](std::uint8_t byte) { answer(byte); };
        service = std::make_unique<DriveService>(ServiceSeams{port, clock, host, adapters, settings, data},
                                                 std::vector<std::string>{std::move(device)});
    }

    void answer(std::uint8_t byte)
    {
        request.push_back(byte);
        // The second byte is the payload length, and command, length and checksum add three more.
        // Identify without payload is complete at 3 bytes, a request with one payload byte at 4.
        // The size is tested first because the length byte may not have arrived yet.
        if (request.size() < 2 || request.size() != request[1] + 3u) {
            return;
        }
        const std::uint8_t command = request[0];
        ++requests;
        // A lost request has been counted already, so its repeat gets the next number. The buffer
        // is emptied here too, or the repeat would be appended to the old bytes and its end would
        // be missed.
        if (unanswered.count(requests) != 0) {
            request.clear();
            return;
        }
        // The version is the payload for any command except GetParameter. With "A01" the reply is
        // the reply code, status 0, length 3, the three letters and the checksum, 7 bytes in all.
        Bytes payload(version.begin(), version.end());
        if (command == command::GetParameter) {
            payload = request[2] == parameter::OperatingData ? Bytes(9, 0) : Bytes{request[2], 1, 0};
        }
        Bytes reply = {command::replyTo(command), 0, static_cast<std::uint8_t>(payload.size())};
        reply.insert(reply.end(), payload.begin(), payload.end());
        port.queueInput(withChecksum(reply));
        request.clear();
    }

    std::string version;
    FakeClock clock;
    FakePort port{&clock};
    RecordingHost host;
    FakeDeviceSource adapters;
    SettingsModel settings;
    IgnoredData data;
    Bytes request;
    // Requests, counted from 1, that go unanswered as if they were lost on the line.
    std::set<int> unanswered;
    int requests = 0;
    // Declared last so that it is destroyed first: ending a service still writes to the port, and
    // that runs answer(), which needs the members above.
    std::unique_ptr<DriveService> service;
};

TEST(DriveService, TwoServicesServeTwoDrivesSideBySideWithoutSharingState)
{
    OneDrive first("/dev/fake-first", "A01");
    OneDrive second("/dev/fake-second", "B02");

    first.service->session().readConfiguration();
    EXPECT_TRUE(first.service->session().connected());
    EXPECT_EQ(first.settings.members().softwareVersion, "A01");
    EXPECT_FALSE(second.service->session().connected());
    // The second service already exists here, so this also shows that building one writes nothing
    // to its port.
    EXPECT_TRUE(second.port.written.empty());
    EXPECT_EQ(second.settings.members().softwareVersion, "");

    second.service->session().readConfiguration();
    EXPECT_TRUE(second.service->session().connected());
    EXPECT_EQ(second.settings.members().softwareVersion, "B02");
    EXPECT_TRUE(first.service->session().connected());
    EXPECT_EQ(first.settings.members().softwareVersion, "A01");
    EXPECT_EQ(first.port.events.front(), "open /dev/fake-first 19200");
    EXPECT_EQ(second.port.events.front(), "open /dev/fake-second 19200");
}

TEST(DriveService, EndingAServiceEndsOnlyItsOwnConnection)
{
    OneDrive first("/dev/fake-first", "A01");
    OneDrive second("/dev/fake-second", "B02");
    first.service->session().readConfiguration();
    second.service->session().readConfiguration();
    const std::size_t secondWritten = second.port.written.size();

    first.service.reset();

    const Bytes endConnection = withChecksum({command::EndConnection, 0});
    ASSERT_GE(first.port.written.size(), endConnection.size());
    // The last bytes written must be the complete end request. The size assertion before it keeps
    // the start of this range inside the buffer.
    EXPECT_EQ(Bytes(first.port.written.end() - static_cast<std::ptrdiff_t>(endConnection.size()),
                    first.port.written.end()),
              endConnection);
    EXPECT_FALSE(first.port.isOpen());
    EXPECT_TRUE(second.port.isOpen());
    EXPECT_EQ(second.port.written.size(), secondWritten);
    EXPECT_TRUE(second.service->session().connected());
}

// The connect sequence's identify is the drive's answer in this connection: a read after it that goes
// unanswered is asked again, and the connect ends without a box.
TEST(DriveService, ALostReplyAfterTheConnectSequencesIdentifyIsAskedAgain)
{
    OneDrive drive("/dev/fake", "A01");
    // Request 1 is the Identify and request 2 the first read after it. The repeat is request 3,
    // which is answered, hence one repeat and no message.
    drive.unanswered = {2};
    EXPECT_TRUE(drive.service->session().readConfiguration().done());
    EXPECT_TRUE(drive.service->session().connected());
    EXPECT_TRUE(drive.host.messages.empty());
    EXPECT_EQ(drive.service->exchange().repeats(), 1);
}

// A drive that has not answered in this connection gets one Identify from "Verbinden" and the box
// after one reply time-out, as ever.
TEST(DriveService, ConnectingToASilentDriveSendsOneIdentify)
{
    OneDrive drive("/dev/fake", "A01");
    // More requests are silenced than the one expected, so a repeated Identify would stay
    // unanswered as well and show up in the count instead of connecting.
    for (int k = 1; k <= 10; ++k) {
        drive.unanswered.insert(k);
    }
    const std::int64_t start = drive.clock.nowMs();
    EXPECT_TRUE(drive.service->session().onConnect().failedWith(FailureKind::Timeout));
    EXPECT_EQ(drive.requests, 1);
    EXPECT_EQ(drive.host.messages, std::vector<std::string>{"Timeout"});
    EXPECT_LE(drive.clock.nowMs() - start, 3000 + DriveExchange::kInputWaitMs);
}

} // namespace
} // namespace zelvano::test
