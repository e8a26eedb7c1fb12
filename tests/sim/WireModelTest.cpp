#include "sim/WireModel.h"

#include <gtest/gtest.h>

namespace zelvano::sim {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using Bytes = std::vector<std::uint8_t>;

const SimTime kStart = SimTime{} + std::chrono::hours(1);

Bytes collectAt(WireModel& wire, SimTime at)
{
    Bytes out;
    wire.collectForTool(at, out);
    return out;
}

TEST(WireModel, AnIdealLinePassesBytesAtOnce)
{
    WireModel wire(WireOptions{});
    wire.send(Bytes{1, 2, 3}, kStart);
    EXPECT_EQ(collectAt(wire, kStart), (Bytes{1, 2, 3}));
    wire.receive(Bytes{9}, kStart);
    EXPECT_EQ(wire.takeArrived(kStart), std::optional<std::uint8_t>(9));
    EXPECT_FALSE(wire.nextChange());
}

TEST(WireModel, ThrottlePacesBothDirectionsAtOneByteTime)
{
    WireModel wire(WireOptions{true, milliseconds(0)});
    wire.send(Bytes{1, 2, 3}, kStart);
    EXPECT_TRUE(collectAt(wire, kStart).empty());
    EXPECT_EQ(collectAt(wire, kStart + 2 * WireModel::kByteTime), (Bytes{1, 2}));
    EXPECT_EQ(wire.nextChange(), kStart + 3 * WireModel::kByteTime);
    wire.receive(Bytes{7, 8}, kStart);
    EXPECT_FALSE(wire.takeArrived(kStart + microseconds(520)));
    EXPECT_EQ(wire.takeArrived(kStart + WireModel::kByteTime), std::optional<std::uint8_t>(7));
    EXPECT_FALSE(wire.takeArrived(kStart + WireModel::kByteTime));
}

TEST(WireModel, AdapterHoldsBytesForItsLatencyOrUntilAPacketIsFull)
{
    WireModel wire(WireOptions{false, milliseconds(16)});
    wire.send(Bytes{1, 2}, kStart);
    EXPECT_TRUE(collectAt(wire, kStart + milliseconds(15)).empty());
    EXPECT_EQ(wire.nextChange(), kStart + milliseconds(16));
    EXPECT_EQ(collectAt(wire, kStart + milliseconds(16)), (Bytes{1, 2}));

    wire.send(Bytes(WireModel::kAdapterPacketBytes + 1, 5), kStart + milliseconds(20));
    EXPECT_EQ(collectAt(wire, kStart + milliseconds(20)).size(), WireModel::kAdapterPacketBytes);
    EXPECT_EQ(collectAt(wire, kStart + milliseconds(36)).size(), 1u);
}

TEST(WireModel, PacedBytesNeverStartBeforeTheDeviceIsReady)
{
    WireModel wire(WireOptions{true, milliseconds(0)});
    wire.send(Bytes{1}, kStart + milliseconds(2));
    EXPECT_TRUE(collectAt(wire, kStart + milliseconds(2)).empty());
    EXPECT_EQ(collectAt(wire, kStart + milliseconds(2) + WireModel::kByteTime), Bytes{1});
}

} // namespace
} // namespace zelvano::sim
