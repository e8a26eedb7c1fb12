#include "system/support/FaultFixture.h"

#include "link/DriveExchange.h"

#include <cstdio>

namespace zelvano::test {
namespace {

constexpr int kByteValues = 256;
constexpr std::array kPhases{Phase::ConnectIdentify, Phase::ConnectRead, Phase::WriteConfiguration,
                             Phase::LivePolling};

// Every first byte but the command's complement, as a whole well-formed frame from something that
// is not the drive, ahead of the drive's own reply. The byte values are dealt out over the phases
// in turn, so each phase meets a quarter of them and every value is met once. Boxes stay open for
// less than a poll period here: over so many cases a poller that ignored them would still be seen.
class WrongReplyCommandTest : public FaultTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(WrongReplyCommandTest, EveryWrongFirstByteIsNotTheDriveAndDisconnects)
{
    const Phase phase = kPhases[GetParam()];
    const PhaseInfo& info = phaseInfo(phase);
    const auto complement = static_cast<std::uint8_t>(~info.requestCommand);
    boxOpenMs = 20;
    afterPhaseMs = 20;
    for (int value = static_cast<int>(GetParam()); value < kByteValues; value += kPhases.size()) {
        const auto first = static_cast<std::uint8_t>(value);
        if (first == complement) {
            continue;
        }
        char label[32];
        std::snprintf(label, sizeof label, "%s first byte %02X", info.name, first);
        prepare(phase);
        // Another reply command is asked for again: the box needs it at every try.
        sim.injectBeforeReplyTo(faultyRequest(phase), replyFrame(first, 0, {}), DriveExchange::kRequestTries);
        runPhase(phase);

        EXPECT_EQ(messages(), QStringList{"message Drive Antwortet nicht"}) << label;
        expectDisconnected(label);
        EXPECT_EQ(requestsWhileBoxOpen, 0u) << label;
    }
    EXPECT_FALSE(pollStartedWhileBoxOpen);
}

INSTANTIATE_TEST_SUITE_P(DealtOverThePhases, WrongReplyCommandTest,
                         ::testing::Range<std::size_t>(0, kPhases.size()),
                         [](const ::testing::TestParamInfo<std::size_t>& p) {
                             return std::string(phaseInfo(kPhases[p.param]).name);
                         });

} // namespace
} // namespace zelvano::test
