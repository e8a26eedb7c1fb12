#include "frontend/LastHandler.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

namespace zelvano {
namespace {

TEST(LastWords, SayWhatTheFaultCarriedOrThatItCarriedNothing)
{
    EXPECT_EQ(lastWords("zelvano-cli",
                        std::make_exception_ptr(std::runtime_error("Cannot convert character sequence"))),
              "zelvano-cli: interner Fehler: Cannot convert character sequence\n");
    EXPECT_EQ(lastWords("Zelvano", std::make_exception_ptr(42)),
              "Zelvano: interner Fehler: eine unbekannte Ausnahme\n");
    EXPECT_EQ(lastWords("zelvano-mkfw", nullptr), "zelvano-mkfw: interner Fehler: ohne Angabe\n");
}

TEST(RunGuarded, HandsOnTheBodysStatusAndTurnsAnEscapingFaultIntoItsOwn)
{
    EXPECT_EQ(runGuarded([] { return 6; }), 6);

    testing::internal::CaptureStderr();
    const int status = runGuarded([]() -> int { throw std::runtime_error("kaputt"); });
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, kExitInternalFault);
    EXPECT_NE(said.find(": interner Fehler: kaputt\n"), std::string::npos) << said;
}

#if GTEST_HAS_DEATH_TEST
TEST(LastHandlerDeathTest, AFaultInAnotherThreadEndsTheProgramWithItsWordsAndCode)
{
    EXPECT_EXIT(
        {
            installLastHandler("zelvano-cli");
            std::thread([] { throw std::runtime_error("im Hintergrund"); }).join();
        },
        testing::ExitedWithCode(kExitInternalFault), "zelvano-cli: interner Fehler: im Hintergrund");
}
#endif

} // namespace
} // namespace zelvano
