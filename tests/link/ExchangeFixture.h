#pragma once

#include "link/SerialPort.h"
#include "support/CheckedExchange.h"
#include "support/DriveFrames.h"
#include "support/FakeClock.h"
#include "support/FakePort.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace zelvano::test {

// An exchange over the in-memory port with a fake clock and a recording host, port open.
class ExchangeFixture : public ::testing::Test {
protected:
    ExchangeFixture()
    {
        EXPECT_TRUE(port.open("/dev/fake", kDriveBaudRate));
        port.events.clear();
        host.pollProbe = [this] { return exchange.connection().pollAllowed(); };
        host.portOpenProbe = [this] { return port.isOpen(); };
    }

    // Plays the drive: every complete request frame written is answered with answer(request).
    void answerWith(std::function<Bytes(const Bytes&)> answer)
    {
        port.onByteWritten = [this, answer = std::move(answer)](std::uint8_t byte) {
            m_request.push_back(byte);
            if (m_request.size() >= 2 && m_request.size() == m_request[1] + 3u) {
                requests.push_back(m_request);
                port.queueInput(answer(m_request));
                m_request.clear();
            }
        };
    }

    FakeClock clock;
    FakePort port{&clock};
    RecordingHost host;
    CheckedExchange exchange{port, clock, host};
    std::vector<Bytes> requests;

private:
    Bytes m_request;
};

} // namespace zelvano::test
