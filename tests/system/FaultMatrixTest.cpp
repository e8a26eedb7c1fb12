#include "system/support/FaultMatrix.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string_view>

namespace zelvano::test {
namespace {

// CI runs every 13th request and the first and last of each kind; ZELVANO_FAULT_MATRIX=full runs
// every request.
constexpr std::size_t kCiStride = 13;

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

class UpdateFaults : public ::testing::TestWithParam<FaultKind> {};

TEST_P(UpdateFaults, EveryRequestShowsItsPhasesMessageAndASecondUpdateRestoresTheDrive)
{
    ScratchFolder scratch;
    const FaultMatrix matrix(scratch.path());
    ASSERT_FALSE(matrix.reference().requests.empty()) << "the uninterrupted update failed";
    MatrixTally tally;
    for (const RequestSlot& slot : matrix.selection(stride())) {
        const FaultRun run = matrix.run(GetParam().fault, slot, GetParam().retry);
        tally.add(run);
        for (const std::string& problem : run.problems) {
            ADD_FAILURE() << GetParam().name << " at " << describe(slot) << ": " << problem;
        }
    }
    std::cout << tally.summary(GetParam().name) << "\n";
    EXPECT_EQ(tally.retriesSucceeded, tally.runs);
}

INSTANTIATE_TEST_SUITE_P(
    Matrix, UpdateFaults,
    ::testing::Values(FaultKind{"Silence", Fault::Silence, Retry::SameProgram},
                      FaultKind{"Corrupt", Fault::Corrupt, Retry::SameProgram},
                      FaultKind{"HangUp", Fault::HangUp, Retry::SameProgram},
                      FaultKind{"SilenceThenNewProgram", Fault::Silence, Retry::FreshProgram},
                      FaultKind{"CorruptThenNewProgram", Fault::Corrupt, Retry::FreshProgram},
                      FaultKind{"HangUpThenNewProgram", Fault::HangUp, Retry::FreshProgram}),
    [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
} // namespace zelvano::test
