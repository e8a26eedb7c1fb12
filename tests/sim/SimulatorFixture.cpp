#include "sim/SimulatorFixture.h"

namespace zelvano::test {

DriveSimulatorOptions SimulatorTest::fastOptions()
{
    DriveSimulatorOptions options;
    options.travelTime = kTravel;
    options.ventilationTime = kVentilation;
    return options;
}

void SimulatorTest::startWith(const DriveSimulatorOptions& options)
{
    client.reset();
    sim = std::make_unique<DriveSimulator>(options);
    ASSERT_TRUE(sim->start()) << sim->lastError();
    client = std::make_unique<PtyClient>(sim->slavePath());
    ASSERT_TRUE(client->isOpen());
}

Bytes SimulatorTest::readBlock()
{
    const Bytes reply = client->request(kGetParameter, {0x1F, 0x00});
    if (reply.size() != 13 || reply[0] != 0xB8 || reply[1] != 0 || byteSum(reply) != 0) {
        return {};
    }
    return Bytes(reply.begin() + 3, reply.end() - 1);
}

void SimulatorTest::enterBootloader()
{
    ASSERT_EQ(client->request(kAction, {'9'}), (Bytes{0xBE, 0x00, 0x00, 0x42}));
    ASSERT_EQ(sim->mode(), DriveMode::Bootloader);
    ASSERT_TRUE(client->syncBootloader());
    (void)client->receiveAll(std::chrono::milliseconds(20));
}

} // namespace zelvano::test
