#pragma once

#include "link/SerialPort.h"
#include "support/DriveFrames.h"
#include "support/FakeClock.h"
#include "support/FakePort.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace zelvano::test {

// The in-memory port, open, on a fake clock, with a drive played by a function of each request.
class FakeDriveFixture : public ::testing::Test {
protected:
    FakeDriveFixture()
    {
        EXPECT_TRUE(port.open("/dev/fake", kDriveBaudRate));
        port.events.clear();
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
    std::vector<Bytes> requests;

private:
    Bytes m_request;
};

} // namespace zelvano::test
