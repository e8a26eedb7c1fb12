/*
 * Follows the simulated drive through its movements: actions are sent as character codes, and the
 * nine-byte operating data block is polled until the wanted state appears. Motion runs on while
 * the tests read, so they check ranges during a movement and exact values only at rest.
 */
#include "sim/SimulatorFixture.h"

namespace zelvano::test {
namespace {

using Motion = SimulatorTest;

// These four are offsets into the operating data block.
constexpr std::uint8_t kState = 1;
constexpr std::uint8_t kPosition = 2;
constexpr std::uint8_t kCurrent = 5;
constexpr std::uint8_t kVentilating = 6;
constexpr std::uint8_t kClosing = 0x20;
constexpr std::uint8_t kClosedAtRest = 0x23;
constexpr std::uint8_t kOpening = 0x30;
// Not limited to the open end: a drive stopped halfway or tilted for ventilation reports this
// state too.
constexpr std::uint8_t kOpenAtRest = 0x53;

bool inState(const Bytes& block, std::uint8_t state)
{
    // The size is checked first, so a missing or short reply counts as not in the state instead of
    // being read past its end.
    return block.size() == 9 && block[kState] == state;
}

TEST_F(Motion, OpeningMovesThePositionWithAPlausibleCurrentAndStopsOpen)
{
    ASSERT_EQ(client->request(kAction, {'2'}), (Bytes{0xBE, 0x00, 0x00, 0x42}));
    const Bytes moving = readBlock();
    ASSERT_TRUE(inState(moving, kOpening));
    // The block carries the current in steps of two, so the raw byte must lie between 75 and 175.
    EXPECT_GE(moving[kCurrent] * 2, 150);
    EXPECT_LE(moving[kCurrent] * 2, 350);
    const Bytes open = pollBlockUntil([](const Bytes& b) { return inState(b, kOpenAtRest); });
    ASSERT_TRUE(inState(open, kOpenAtRest));
    // 60 is the start value of the open end, parameter 0x1A.
    EXPECT_EQ(open[kPosition], 60);
    EXPECT_EQ(open[kCurrent], 0);
}

TEST_F(Motion, EveryFinishedClosingCountsOneCycle)
{
    (void)client->request(kAction, {'2'});
    ASSERT_TRUE(inState(pollBlockUntil([](const Bytes& b) { return inState(b, kOpenAtRest); }), kOpenAtRest));
    (void)client->request(kAction, {'3'});
    EXPECT_TRUE(inState(readBlock(), kClosing));
    const Bytes closed = pollBlockUntil([](const Bytes& b) { return inState(b, kClosedAtRest); });
    ASSERT_TRUE(inState(closed, kClosedAtRest));
    EXPECT_EQ(closed[kPosition], 0x0A);
    // The counter starts at 1234, and one opening with one closing adds one.
    EXPECT_EQ(sim->parameter(0x1D), 1235u);
}

TEST_F(Motion, StopHoldsThePositionBetweenTheEnds)
{
    (void)client->request(kAction, {'2'});
    (void)pollBlockUntil([](const Bytes& b) { return b.size() == 9 && b[kPosition] > 20; });
    (void)client->request(kAction, {'4'});
    const Bytes stopped = readBlock();
    ASSERT_EQ(stopped.size(), 9u);
    EXPECT_EQ(stopped[kState], kOpenAtRest);
    // The ends are 10 and 60; stopping only after the position has passed 20 leaves room on both
    // sides.
    EXPECT_GT(stopped[kPosition], 10);
    EXPECT_LT(stopped[kPosition], 60);
    EXPECT_EQ(readBlock()[kPosition], stopped[kPosition]);
}

TEST_F(Motion, VentilationTiltsReportsItselfAndClosesAgain)
{
    // The ventilation position starts at 60, the same as the open end; 40 makes the two
    // distinguishable.
    sim->setParameter(0x16, 40);
    (void)client->request(kAction, {'5'});
    const Bytes tilted = pollBlockUntil([](const Bytes& b) { return inState(b, kOpenAtRest); });
    ASSERT_TRUE(inState(tilted, kOpenAtRest));
    EXPECT_EQ(tilted[kPosition], 40);
    EXPECT_NE(tilted[kVentilating], 0);
    // No further action is sent: the drive has to close by itself.
    const Bytes closed = pollBlockUntil([](const Bytes& b) { return inState(b, kClosedAtRest); });
    ASSERT_TRUE(inState(closed, kClosedAtRest));
    EXPECT_EQ(closed[kVentilating], 0);
}

TEST_F(Motion, PositionAndMasterResetRelearnTheEnds)
{
    for (const std::uint8_t code : {'6', '7'}) {
        sim->setParameter(0x19, 0x02);
        sim->setParameter(0x1C, 9);
        sim->setParameter(0x16, 0x30);
        ASSERT_EQ(client->request(kAction, {code}).size(), 4u);
        EXPECT_EQ(sim->parameter(0x19), 0x0Au);
        // The open end is taken over from parameter 0x16, while the closed end returns to 0x0A.
        EXPECT_EQ(sim->parameter(0x1A), 0x30u);
    }
    // Checked after the loop, hence only for the state that code '7' leaves behind.
    EXPECT_EQ(sim->parameter(0x1C), 0u);
}

} // namespace
} // namespace zelvano::test
