/*
 * Crosses a table of reply faults with the phases of the dialog's work and checks the message box,
 * the connection state and the absence of requests while the box is open. Each table row carries a
 * function that arms the simulator for one request. A test prepares the phase, arms the fault and
 * only then runs the phase. The first suite spoils as many tries as it takes to get a box; the
 * second spoils a single reply and expects the repeat to succeed without one.
 */
#include "system/support/FaultFixture.h"

#include <functional>
#include <tuple>
#include <vector>

namespace zelvano::test {
namespace {

constexpr DriveMode kApp = DriveMode::Application;
// More payload bytes than either capacity (8 or 12) lets in.
const std::vector<std::uint8_t> kTooMuchPayload(10, 0);

// What a row's arm function needs to place its fault. It holds references and is built as a
// temporary, so an arm function must not keep it beyond the call.
struct Strike {
    DriveSimulator& drive;
    std::uint64_t request;
    std::uint8_t reply;
    const PhaseInfo& phase;
    // The requests struck from request on.
    std::uint64_t requests;
};

// One row of the fault table. The name becomes part of a test name, so it may hold only letters,
// digits and underscores.
struct ReplyFault {
    const char* name;
    std::function<void(const Strike&)> arm;
    const char* message;
    // Ends the connection (time-out or wrong reply command).
    bool fatal;
    // A reply that came spoilt: its request is asked again, so the box needs every try struck.
    bool askedAgain;
};

const ReplyFault kReplyFaults[] = {
    {"Silence", [](const Strike& s) { s.drive.silenceFromRequest(kApp, s.request); }, "Timeout", true, false},
    {"DeviceVanishes", [](const Strike& s) { s.drive.hangUpAtRequest(kApp, s.request); }, "Timeout", true,
     false},
    {"CutAfterTwoReplyBytes", [](const Strike& s) { s.drive.cutLineAfterBytes(s.phase.bytesBefore + 2); },
     "Timeout", true, false},
    {"LengthLongerThanSent",
     [](const Strike& s) {
         // The header announces 4 payload bytes and one follows. The silence keeps the drive's own
         // reply from filling the gap, so the reader waits until its time-out.
         s.drive.injectBeforeReplyTo(s.request, {s.reply, 0, 4, 0x01});
         s.drive.silenceFromRequest(kApp, s.request);
     },
     "Timeout", true, false},
    {"CorruptedByte", [](const Strike& s) { s.drive.corruptRepliesFrom(kApp, s.request, s.requests); },
     "falsche Prüfsumme", false, true},
    {"NoiseByteAhead", [](const Strike& s) { s.drive.injectBeforeReplyTo(s.request, {0x00}, s.requests); },
     "falsche Prüfsumme", false, true},
    {"LengthShorterThanSent",
     [](const Strike& s) {
         // The header announces no payload and stops before a checksum, so the first byte of the
         // drive's own reply lands in the checksum's place.
         s.drive.injectBeforeReplyTo(s.request, {s.reply, 0, 0}, s.requests);
     },
     "falsche Prüfsumme", false, true},
    {"OverlongReply",
     [](const Strike& s) {
         // A complete frame whose only fault is its payload of 10 bytes.
         s.drive.injectBeforeReplyTo(s.request, replyFrame(s.reply, 0, kTooMuchPayload), s.requests);
     },
     "Overflow", false, true},
    {"StatusError",
     [](const Strike& s) { s.drive.injectBeforeReplyTo(s.request, replyFrame(s.reply, 1, {})); },
     "Fehler bei Übertragung", false, false},
    {"EchoedCommand",
     [](const Strike& s) {
         // A well-formed frame that carries the request's command where its complement belongs, as
         // a line that echoes would return it.
         s.drive.injectBeforeReplyTo(s.request, replyFrame(s.phase.requestCommand, 0, {}), s.requests);
     },
     "Drive Antwortet nicht", true, true},
};

// The second parameter is an index into kReplyFaults, not the row itself.
class ReplyFaultTest : public FaultTest,
                       public ::testing::WithParamInterface<std::tuple<Phase, std::size_t>> {};

TEST_P(ReplyFaultTest, ShowsItsOneBoxEndsInItsStateAndStartsNoExchangeWhileTheBoxIsOpen)
{
    const auto [phase, index] = GetParam();
    const ReplyFault& fault = kReplyFaults[index];
    const PhaseInfo& info = phaseInfo(phase);
    prepare(phase);
    // A good reply carries the complement of the request's command. The operand is widened to int
    // first, so the cast is needed: 0x41 becomes 0xFFFFFFBE and the cast leaves 0xBE.
    const auto reply = static_cast<std::uint8_t>(~info.requestCommand);
    // With fewer tries struck, a fault that is asked again would be healed by a later try and no
    // box would appear. The other faults need just one.
    const std::uint64_t struck = fault.askedAgain ? DriveExchange::kRequestTries : 1;
    fault.arm(Strike{sim, faultyRequest(phase), reply, info, struck});
    runPhase(phase);

    // Comparing the whole list also proves that no second box follows.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("message ") + QString::fromUtf8(fault.message)});
    EXPECT_EQ(requestsWhileBoxOpen, 0u);
    EXPECT_FALSE(pollStartedWhileBoxOpen);
    const bool connecting = phase == Phase::ConnectIdentify || phase == Phase::ConnectRead;
    // A fatal fault has to disconnect in every phase. Any other fault leaves an existing
    // connection alone, while a connect that was still under way counts as failed.
    if (fault.fatal) {
        expectDisconnected(fault.name);
    } else if (!connecting) {
        expectConnected(fault.name);
    } else {
        // A failed connect leaves the dialog disconnected; a good identify has already shown
        // "Verbunden" in pane 0.
        EXPECT_EQ(caption(), "Verbinden");
        EXPECT_EQ(status(), phase == Phase::ConnectRead ? "Verbunden" : "Getrennt");
        EXPECT_FALSE(anyDriveControlEnabled());
        EXPECT_FALSE(dialog->session().connected());
    }
}

// Joins both names with an underscore, so a case with index 0 ends in "_Silence".
std::string caseName(const ::testing::TestParamInfo<std::tuple<Phase, std::size_t>>& info)
{
    return std::string(phaseInfo(std::get<0>(info.param)).name) + "_" +
           kReplyFaults[std::get<1>(info.param)].name;
}

// Four phases times ten rows give 40 cases; the range follows the table's size, so a new row is
// covered without a change here.
INSTANTIATE_TEST_SUITE_P(EveryPhase, ReplyFaultTest,
                         ::testing::Combine(::testing::Values(Phase::ConnectIdentify, Phase::ConnectRead,
                                                              Phase::WriteConfiguration, Phase::LivePolling),
                                            ::testing::Range<std::size_t>(0, std::size(kReplyFaults))),
                         caseName);

// One spoilt reply is asked for again: no box, and the phase ends as on a sound line.
class OneSpoiltReply : public FaultTest,
                       public ::testing::WithParamInterface<std::tuple<Phase, std::size_t>> {};

TEST_P(OneSpoiltReply, IsAskedForAgainWithoutABox)
{
    const auto [phase, index] = GetParam();
    const ReplyFault& fault = kReplyFaults[index];
    const PhaseInfo& info = phaseInfo(phase);
    prepare(phase);
    const auto reply = static_cast<std::uint8_t>(~info.requestCommand);
    // Only one reply is struck, so the repeated request meets a sound line.
    fault.arm(Strike{sim, faultyRequest(phase), reply, info, 1});
    runPhase(phase);

    // Writing the configuration ends with a success message of its own; the other phases show
    // nothing when they go well.
    const QStringList expected =
        phase == Phase::WriteConfiguration
            ? QStringList{QStringLiteral("message Die Konfiguration wurde erfolgreich übertragen")}
            : QStringList{};
    EXPECT_EQ(messages(), expected);
    // This holds for EchoedCommand too: its row is marked fatal, but that takes effect only when
    // every try is struck.
    expectConnected(fault.name);
}

// The faults of a reply that came spoilt.
std::vector<std::size_t> spoiltReplyFaults()
{
    // With the present table this gives 4, 5, 6, 7 and 9; index 8, StatusError, is a sound reply
    // that reports a refusal and is left out.
    std::vector<std::size_t> indices;
    for (std::size_t k = 0; k < std::size(kReplyFaults); ++k) {
        if (kReplyFaults[k].askedAgain) {
            indices.push_back(k);
        }
    }
    return indices;
}

INSTANTIATE_TEST_SUITE_P(EveryPhase, OneSpoiltReply,
                         ::testing::Combine(::testing::Values(Phase::ConnectIdentify, Phase::ConnectRead,
                                                              Phase::WriteConfiguration, Phase::LivePolling),
                                            ::testing::ValuesIn(spoiltReplyFaults())),
                         caseName);

} // namespace
} // namespace zelvano::test
