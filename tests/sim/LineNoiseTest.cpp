#include "sim/LineNoise.h"
#include "sim/WireModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelvano::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::vector<ReceivedCharacter>& received)
{
    Bytes bytes;
    for (const ReceivedCharacter& character : received) {
        bytes.push_back(character.byte);
    }
    return bytes;
}

// What the receiver makes of the characters 0x08 and 0x5A with one bit of the first one flipped.
struct FlippedBit {
    const char* what;
    std::size_t bit; // 0 start, 1-8 data from the lowest, 9 stop
    Bytes received;
    std::uint64_t framingErrors;
};

class OneFlippedBit : public ::testing::TestWithParam<FlippedBit> {};

TEST_P(OneFlippedBit, TheReceiverTakesWhatAUartWould)
{
    std::vector<std::uint8_t> bits = characterBits(Bytes{0x08, 0x5A});
    bits[GetParam().bit] ^= 1u;
    std::vector<ReceivedCharacter> received;
    std::uint64_t framingErrors = 0;
    receiveCharacters(bits, received, framingErrors);
    EXPECT_EQ(bytesOf(received), GetParam().received);
    EXPECT_EQ(framingErrors, GetParam().framingErrors);
}

// A late start on 0x08 (bits 0001 0000 from the lowest) ends on the start bit of 0x5A, which reads
// as a broken stop bit; the receiver then starts again on the first 0 inside 0x5A and reads it
// shifted by one bit, ending on the idle line.
INSTANTIATE_TEST_SUITE_P(Characters, OneFlippedBit,
                         ::testing::Values(FlippedBit{"data", 4, {0x00, 0x5A}, 0},
                                           FlippedBit{"stop", 9, {0x5A}, 1},
                                           FlippedBit{"start", 0, {0xAD}, 1}),
                         [](const auto& tested) { return std::string(tested.param.what); });

TEST(LineNoise, ANoiselessLinePassesEveryByteWithItsOwnIndex)
{
    LineNoise clean;
    std::vector<ReceivedCharacter> received;
    clean.pass(Bytes{1, 2, 3}, received);
    ASSERT_EQ(bytesOf(received), (Bytes{1, 2, 3}));
    EXPECT_EQ(received[2].sentIndex, 2u);
    EXPECT_EQ(clean.flippedBits(), 0u);
}

TEST(LineNoise, TheSameSeedGivesTheSameErrorsAndAnotherSeedOthers)
{
    const Bytes sent(20000, 0x55);
    const auto run = [&sent](std::uint64_t seed) {
        LineNoise noise(1e-3, seed);
        std::vector<ReceivedCharacter> received;
        noise.pass(sent, received);
        return bytesOf(received);
    };
    EXPECT_EQ(run(4), run(4));
    EXPECT_NE(run(4), run(5));
}

// Characters split into short runs are flipped at the same rate as in one long run: the distance to
// the next error carries over from one run to the next.
TEST(LineNoise, BitsFlipAtTheGivenRateAcrossRunsOfAnyLength)
{
    constexpr double kRate = 1e-3;
    constexpr std::size_t kRuns = 50000;
    const Bytes run(4, 0xC3);
    LineNoise noise(kRate, 11);
    std::vector<ReceivedCharacter> received;
    for (std::size_t i = 0; i < kRuns; ++i) {
        noise.pass(run, received);
    }
    const double bits = 10.0 * run.size() * kRuns;
    const double expected = kRate * bits;
    EXPECT_NEAR(static_cast<double>(noise.flippedBits()), expected, 5 * std::sqrt(expected));
    // About one flip in ten hits a stop bit; a late start can add more.
    EXPECT_GT(noise.framingErrors(), noise.flippedBits() / 20);
    EXPECT_LT(noise.framingErrors(), noise.flippedBits() / 2);
}

TEST(WireModel, BitErrorsReachBothDirectionsAndAreCounted)
{
    WireOptions options;
    options.bitErrorRate = 1e-2;
    WireModel wire(options);
    const Bytes sent(2000, 0xA5);
    const SimTime now{};
    wire.send(sent, now);
    Bytes toTool;
    wire.collectForTool(now, toTool);
    wire.receive(sent, now);
    Bytes toDrive;
    while (const auto byte = wire.takeArrived(now)) {
        toDrive.push_back(*byte);
    }
    EXPECT_NE(toTool, sent);
    EXPECT_NE(toDrive, sent);
    EXPECT_NE(toTool, toDrive);
    EXPECT_GT(wire.flippedBits(), 0u);
    EXPECT_GT(wire.framingErrors(), 0u);

    wire.setBitErrors(0.0, 1);
    wire.send(sent, now);
    toTool.clear();
    wire.collectForTool(now, toTool);
    EXPECT_EQ(toTool, sent);
}

} // namespace
} // namespace zelvano::sim
