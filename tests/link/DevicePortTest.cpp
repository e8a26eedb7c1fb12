#include "link/DevicePort.h"
#include "link/ForwardingPort.h"
#include "support/FakePort.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace zelvano::test {
namespace {

constexpr std::int32_t kBaud = 19200;

// Stands in for the system's factory: every port it makes is an in-memory one that stays here, so
// each can be looked at after the device port has let it go.
struct FakeFactory {
    std::vector<PortKind> kinds;
    std::deque<FakePort> made;

    DevicePort::Maker maker()
    {
        return [this](PortKind kind) {
            kinds.push_back(kind);
            return std::make_unique<ForwardingPort>(made.emplace_back());
        };
    }
};

struct SwitchCase {
    const char* what;
    std::vector<std::string> names;              // opened one after the other, each closed before the next
    std::vector<PortKind> kinds;                 // the kinds the factory was asked for, in order
    std::vector<std::vector<std::string>> opens; // the names each port made was opened with
};

const SwitchCase kSwitchCases[] = {
    {"a local name", {"/dev/ttyUSB0"}, {PortKind::Local}, {{"/dev/ttyUSB0"}}},
    {"a Windows port", {"\\\\.\\COM3"}, {PortKind::Local}, {{"\\\\.\\COM3"}}},
    {"a network name", {"rfc2217://10.0.0.5:4001"}, {PortKind::Network}, {{"rfc2217://10.0.0.5:4001"}}},
    {"local, then network",
     {"/dev/ttyUSB0", "rfc2217://10.0.0.5:4001"},
     {PortKind::Local, PortKind::Network},
     {{"/dev/ttyUSB0"}, {"rfc2217://10.0.0.5:4001"}}},
    {"network, then local",
     {"rfc2217://10.0.0.5:4001", "/dev/pts/3"},
     {PortKind::Network, PortKind::Local},
     {{"rfc2217://10.0.0.5:4001"}, {"/dev/pts/3"}}},
    {"another local name keeps the local port",
     {"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB0"},
     {PortKind::Local},
     {{"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB0"}}},
    {"another server keeps the network port",
     {"rfc2217://10.0.0.5:4001", "rfc2217://[::1]:2001"},
     {PortKind::Network},
     {{"rfc2217://10.0.0.5:4001", "rfc2217://[::1]:2001"}}},
    {"back to local after network makes a fresh local port",
     {"/dev/ttyUSB0", "rfc2217://10.0.0.5:4001", "/dev/ttyUSB0"},
     {PortKind::Local, PortKind::Network, PortKind::Local},
     {{"/dev/ttyUSB0"}, {"rfc2217://10.0.0.5:4001"}, {"/dev/ttyUSB0"}}},
    {"the scheme in capitals is a local name",
     {"RFC2217://10.0.0.5:4001"},
     {PortKind::Local},
     {{"RFC2217://10.0.0.5:4001"}}},
    {"the scheme short of a slash is a local name",
     {"rfc2217:/10.0.0.5:4001"},
     {PortKind::Local},
     {{"rfc2217:/10.0.0.5:4001"}}},
    {"the scheme after a space is a local name",
     {" rfc2217://10.0.0.5:4001"},
     {PortKind::Local},
     {{" rfc2217://10.0.0.5:4001"}}},
    {"the scheme inside a path is a local name",
     {"/dev/rfc2217://x"},
     {PortKind::Local},
     {{"/dev/rfc2217://x"}}},
    {"the scheme alone asks for the network port", {"rfc2217://"}, {PortKind::Network}, {{"rfc2217://"}}},
    {"an empty name is a local name", {""}, {PortKind::Local}, {{""}}},
};

std::vector<std::string> openedNames(const FakePort& port)
{
    std::vector<std::string> names;
    const std::string suffix = " " + std::to_string(kBaud);
    for (const std::string& event : port.events) {
        if (event.starts_with("open ")) {
            names.push_back(event.substr(5, event.size() - 5 - suffix.size()));
        }
    }
    return names;
}

TEST(DevicePort, EachOpenTakesTheKindOfPortItsNameAsksFor)
{
    for (const SwitchCase& c : kSwitchCases) {
        SCOPED_TRACE(c.what);
        FakeFactory factory;
        DevicePort port(factory.maker());
        for (const std::string& name : c.names) {
            ASSERT_TRUE(port.open(name, kBaud));
            EXPECT_TRUE(port.isOpen());
            EXPECT_TRUE(port.close());
            EXPECT_FALSE(port.isOpen());
        }
        EXPECT_EQ(factory.kinds, c.kinds);
        ASSERT_EQ(factory.made.size(), c.opens.size());
        for (std::size_t i = 0; i < c.opens.size(); ++i) {
            EXPECT_EQ(openedNames(factory.made[i]), c.opens[i]) << "port " << i;
            EXPECT_FALSE(factory.made[i].isOpen()) << "port " << i;
        }
    }
}

// An open port stays as it is, whatever the name of a further open asks for.
TEST(DevicePort, AnOpenWhileOpenKeepsThePort)
{
    FakeFactory factory;
    DevicePort port(factory.maker());
    ASSERT_TRUE(port.open("/dev/ttyUSB0", kBaud));
    EXPECT_TRUE(port.open("rfc2217://10.0.0.5:4001", kBaud));
    EXPECT_EQ(factory.kinds, std::vector<PortKind>{PortKind::Local});
    EXPECT_EQ(openedNames(factory.made[0]), std::vector<std::string>{"/dev/ttyUSB0"});
}

// A device that failed to open (one that vanished, say) is tried again through the same port, and
// a failed network open still gives way to a local port.
TEST(DevicePort, AFailedOpenSaysWhyAndTheNextOpenChoosesAgain)
{
    FakeFactory factory;
    DevicePort port(factory.maker());
    ASSERT_TRUE(port.open("rfc2217://10.0.0.5:4001", kBaud));
    ASSERT_TRUE(port.close());
    factory.made[0].openSucceeds = false;
    factory.made[0].openError = "Connection refused";
    EXPECT_FALSE(port.open("rfc2217://10.0.0.5:4001", kBaud));
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.lastError(), "Connection refused");
    EXPECT_TRUE(port.open("/dev/ttyUSB0", kBaud));
    EXPECT_EQ(factory.kinds, (std::vector<PortKind>{PortKind::Network, PortKind::Local}));
    EXPECT_EQ(port.lastError(), "");
}

// The calls reach the port the last open made.
TEST(DevicePort, PassesEveryCallToTheCurrentPort)
{
    FakeFactory factory;
    DevicePort port(factory.maker());
    ASSERT_TRUE(port.open("/dev/ttyUSB0", kBaud));
    ASSERT_TRUE(port.close());
    ASSERT_TRUE(port.open("rfc2217://10.0.0.5:4001", kBaud));
    FakePort& network = factory.made[1];
    network.queueInput({0xC0, 0x00});
    EXPECT_TRUE(port.setRts(false));
    EXPECT_TRUE(port.setDtr(true));
    EXPECT_EQ(port.writeByte(0x3F), 1u);
    const std::uint8_t rest[] = {0x00, 0xC1};
    EXPECT_EQ(port.write(rest, sizeof rest), 2u);
    EXPECT_TRUE(port.flush());
    EXPECT_TRUE(port.waitForInput(10));
    std::uint8_t buffer[4] = {};
    EXPECT_EQ(port.read(buffer, sizeof buffer), 2u);
    EXPECT_EQ(buffer[0], 0xC0);
    EXPECT_TRUE(port.setBreak());
    EXPECT_TRUE(port.clearBreak());
    EXPECT_TRUE(port.purge());
    EXPECT_EQ(network.written, (std::vector<std::uint8_t>{0x3F, 0x00, 0xC1}));
    EXPECT_EQ(network.events, (std::vector<std::string>{"open rfc2217://10.0.0.5:4001 19200", "rts 0",
                                                        "dtr 1", "flush", "break on", "break off", "purge"}));
    EXPECT_EQ(factory.made[0].events,
              (std::vector<std::string>{"open /dev/ttyUSB0 19200", "rts 0", "dtr 1", "close"}));
}

// Before its first open there is no port behind it: every call does nothing and fails.
TEST(DevicePort, BeforeItsFirstOpenNothingIsMade)
{
    FakeFactory factory;
    DevicePort port(factory.maker());
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(port.close());
    EXPECT_FALSE(port.setRts(true));
    EXPECT_EQ(port.writeByte(0x3F), 0u);
    std::uint8_t byte = 0;
    EXPECT_EQ(port.read(&byte, 1), 0u);
    EXPECT_FALSE(port.waitForInput(10));
    EXPECT_EQ(port.lastError(), "");
    EXPECT_TRUE(factory.kinds.empty());
}

} // namespace
} // namespace zelvano::test
