/*
 * Interrupts updates at chosen requests, one fault per run, and expects a second update to succeed
 * after each. FaultMatrix supplies an uninterrupted update as the reference, and each test case
 * pairs one fault kind with one share of its requests. The problems of each run become test
 * failures, and a tally gathers the runs for the final check.
 */
#include "system/support/FaultMatrix.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace zelvano::test {
namespace {

// CI runs every 13th request and the first and last of each kind; ZELVANO_FAULT_MATRIX=full runs
// every request.
constexpr std::size_t kCiStride = 13;

// Only the exact value "full" gives 1; an unset variable or another value gives 13. The null check
// comes first because a string_view must not be built from a null pointer.
std::size_t stride()
{
    const char* choice = std::getenv("ZELVANO_FAULT_MATRIX");
    return choice != nullptr && std::string_view(choice) == "full" ? 1 : kCiStride;
}

struct FaultKind {
    const char* name;
    Fault fault;
    Retry retry;
};

// Each fault appears once with each way to retry. The names become part of the test names, so they
// must stay unique and free of spaces.
const FaultKind kFaultKinds[] = {
    {"Silence", Fault::Silence, Retry::SameProgram},
    {"Corrupt", Fault::Corrupt, Retry::SameProgram},
    {"HangUp", Fault::HangUp, Retry::SameProgram},
    {"SilenceThenNewProgram", Fault::Silence, Retry::FreshProgram},
    {"CorruptThenNewProgram", Fault::Corrupt, Retry::FreshProgram},
    {"HangUpThenNewProgram", Fault::HangUp, Retry::FreshProgram},
};

// Each case one fault at the requests of one kind (or a part of them), so each stays short and the
// cases run side by side.
class UpdateFaults : public ::testing::TestWithParam<std::tuple<FaultKind, RequestShare>> {};

// The part counts from 0 but is shown from 1: part 0 of 3 adds "_1of3" to the kind's name.
std::string shareName(const RequestShare& share)
{
    if (share.kind.parts == 1) {
        return share.kind.name;
    }
    return std::string(share.kind.name) + "_" + std::to_string(share.part + 1) + "of" +
           std::to_string(share.kind.parts);
}

TEST_P(UpdateFaults, EveryRequestShowsItsPhasesMessageAndASecondUpdateRestoresTheDrive)
{
    const auto& [faultKind, share] = GetParam();
    ScratchFolder scratch;
    const FaultMatrix matrix(scratch.path());
    ASSERT_FALSE(matrix.reference().requests.empty()) << "the uninterrupted update failed";
    for (const RequestSlot& slot : matrix.unknownRequests()) {
        ADD_FAILURE() << describe(slot) << " is of no kind the matrix knows";
    }
    const std::vector<RequestSlot> slots = matrix.selection(stride(), share);
    // Without slots the loop would not run and the last check would pass by comparing 0 with 0, so
    // an empty selection ends the test here.
    ASSERT_FALSE(slots.empty()) << "no request of the uninterrupted update for " << shareName(share);
    MatrixTally tally;
    for (const RequestSlot& slot : slots) {
        const FaultRun run = matrix.run(faultKind.fault, slot, faultKind.retry);
        tally.add(run);
        for (const std::string& problem : run.problems) {
            ADD_FAILURE() << faultKind.name << " at " << describe(slot) << ": " << problem;
        }
    }
    std::cout << tally.summary(std::string(faultKind.name) + " at " + shareName(share)) << "\n";
    EXPECT_EQ(tally.retriesSucceeded, tally.runs);
}

INSTANTIATE_TEST_SUITE_P(Matrix, UpdateFaults,
                         ::testing::Combine(::testing::ValuesIn(kFaultKinds),
                                            ::testing::ValuesIn(requestShares())),
                         [](const auto& tested) {
                             return std::string(std::get<0>(tested.param).name) + "_" +
                                    shareName(std::get<1>(tested.param));
                         });

} // namespace
} // namespace zelvano::test
