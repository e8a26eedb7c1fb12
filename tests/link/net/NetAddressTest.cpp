#include "link/net/NetAddress.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zelvano::net {
namespace {

struct AddressCase {
    const char* device;
    std::optional<NetAddress> address;
};

// A port is plain decimal from 1 to 65535, so 0, 65536, "02001" and "+2001" give nullopt. IPv6
// needs brackets, since the colons of ::1:2001 leave open where the port begins; the stored host
// has them removed.
const AddressCase kAddressCases[] = {
    {"rfc2217://127.0.0.1:2001", NetAddress{"127.0.0.1", 2001}},
    {"rfc2217://[::1]:4001", NetAddress{"::1", 4001}},
    {"rfc2217://[fe80::1%eth0]:65535", NetAddress{"fe80::1%eth0", 65535}},
    {"rfc2217://rig-7.halle2.example:1", NetAddress{"rig-7.halle2.example", 1}},
    {"rfc2217://127.0.0.1", std::nullopt},
    {"rfc2217://127.0.0.1:", std::nullopt},
    {"rfc2217://127.0.0.1:0", std::nullopt},
    {"rfc2217://127.0.0.1:65536", std::nullopt},
    {"rfc2217://127.0.0.1:02001", std::nullopt},
    {"rfc2217://127.0.0.1:+2001", std::nullopt},
    {"rfc2217://127.0.0.1:2001/", std::nullopt},
    {"rfc2217://::1:2001", std::nullopt},
    {"rfc2217://[::1:2001", std::nullopt},
    {"rfc2217://[]:2001", std::nullopt},
    {"rfc2217://:2001", std::nullopt},
    {"rfc2217://user@host:2001", std::nullopt},
    {"tcp://127.0.0.1:2001", std::nullopt},
    {"/dev/ttyUSB0", std::nullopt},
};

TEST(NetAddress, TakesHostNamesIpv4AndBracketedIpv6WithAPortAndNothingElse)
{
    for (const AddressCase& c : kAddressCases) {
        SCOPED_TRACE(c.device);
        EXPECT_EQ(parseNetworkPort(c.device), c.address);
    }
}

TEST(NetAddress, TakesARawPortUnderEitherOfItsTwoSchemes)
{
    EXPECT_EQ(parseRawNetworkPort("socket://127.0.0.1:4001"), (NetAddress{"127.0.0.1", 4001}));
    EXPECT_EQ(parseRawNetworkPort("tcp://[::1]:4001"), (NetAddress{"::1", 4001}));
    EXPECT_EQ(parseRawNetworkPort("socket://rig-7:1"), (NetAddress{"rig-7", 1}));
    for (const char* wrong : {"socket://127.0.0.1", "tcp://:4001", "rfc2217://127.0.0.1:4001", "socket:/h:1",
                              "udp://127.0.0.1:4001"}) {
        SCOPED_TRACE(wrong);
        EXPECT_EQ(parseRawNetworkPort(wrong), std::nullopt);
    }
}

TEST(NetAddress, WritesIpv6InBracketsForMessages)
{
    EXPECT_EQ((NetAddress{"::1", 4001}).text(), "[::1]:4001");
    EXPECT_EQ((NetAddress{"rig-7", 2001}).text(), "rig-7:2001");
    // A zone without a colon is still an address in brackets: the text reads back the same.
    EXPECT_EQ((NetAddress{"fe80%eth0", 2001}).text(), "[fe80%eth0]:2001");
    EXPECT_EQ(parseNetworkPort("rfc2217://" + NetAddress{"fe80%eth0", 2001}.text()),
              (NetAddress{"fe80%eth0", 2001}));
}

} // namespace
} // namespace zelvano::net
