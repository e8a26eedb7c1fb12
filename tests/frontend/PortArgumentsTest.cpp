#include "frontend/PortArguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvano {
namespace {

struct ArgumentsCase {
    std::vector<std::string> arguments;
    std::vector<std::string> devices;
    std::vector<std::string> remaining;
    bool fails;
};

const ArgumentsCase kArgumentsCases[] = {
    {{}, {}, {}, false},
    {{"--port", "/dev/pts/3"}, {"/dev/pts/3"}, {}, false},
    {{"--port=/dev/pts/3", "--port", "/dev/pts/4"}, {"/dev/pts/3", "/dev/pts/4"}, {}, false},
    {{"-v", "--port", "/dev/pts/3", "image.bin"}, {"/dev/pts/3"}, {"-v", "image.bin"}, false},
    {{"--portable"}, {}, {"--portable"}, false},
    {{"--port"}, {}, {}, true},
    {{"--port="}, {}, {}, true},
    {{"--port", ""}, {}, {}, true},
};

TEST(PortArguments, SplitsPortsFromTheRestOfTheCommandLine)
{
    for (const ArgumentsCase& c : kArgumentsCases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const PortArguments parsed = parsePortArguments(c.arguments);
        EXPECT_EQ(parsed.devices, c.devices);
        EXPECT_EQ(parsed.remaining, c.remaining);
        EXPECT_EQ(!parsed.error.empty(), c.fails);
    }
}

} // namespace
} // namespace zelvano
