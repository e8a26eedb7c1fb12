/*
 * Checks three parts behind the operating data page: the texts for raw drive bytes, the hand-over
 * of one block of values to the page, and the ticker that decides when to poll. RecordingView
 * takes the place of the page and writes down the calls it gets, while CountingPoller takes the
 * place of the link and counts polls. Neither needs a window or a port, so order and timing can be
 * compared as plain lists and numbers.
 */
#include "pages/model/OperatingDataHandOver.h"
#include "pages/model/OperatingDataTexts.h"
#include "pages/model/OperatingDataTicker.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace zelvano {
namespace {

TEST(OperatingDataTexts, StateNamesByCode)
{
    struct Case {
        std::uint8_t code;
        const char* name;
    };
    // 0x11 and 0x85 directly follow named codes, so they show that a gap in the codes gives the
    // fallback name and not that of a neighbour.
    const std::array cases = {
        Case{0x00, "INIT"},
        Case{0x10, "NOTAUS"},
        Case{0x23, "VERR_AUS"},
        Case{0x2A, "VERR_NOTAUS"},
        Case{0x4A, "ZU_KIPP_NOTAUS_PAUSE_2"},
        Case{0x53, "AUF_KIPP_AUS"},
        Case{0x84, "KALIBRIERUNG_ZU"},
        Case{0x11, "UNBEKANNT"},
        Case{0x85, "UNBEKANNT"},
        Case{0xFF, "UNBEKANNT"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stateName(c.code), c.name) << "code " << int{c.code};
    }
}

TEST(OperatingDataTexts, ExactlyThirtyOneStatesHaveNames)
{
    // Tries all 256 codes, which catches a name added or lost outside the samples above. The
    // counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    int named = 0;
    for (int code = 0; code <= 0xFF; ++code) {
        named += stateName(static_cast<std::uint8_t>(code)) != "UNBEKANNT" ? 1 : 0;
    }
    EXPECT_EQ(named, 31);
}

TEST(OperatingDataTexts, ErrorNamesByCode)
{
    struct Case {
        std::uint8_t code;
        const char* name;
    };
    const std::array cases = {
        Case{4, "ERROR_NR_VDD"},
        Case{5, "INIT"},
        Case{7, "ERROR_NR_ABSCHALT"},
        Case{8, "Kein Strom"},
        Case{10, "Strombegrenzung"},
        Case{12, "Unterspannung"},
        Case{13, "Kein Referenzmagnet"},
        Case{0, "Keiner"},
        Case{3, "Keiner"},
        Case{11, "Keiner"},
        Case{14, "Keiner"},
        Case{0xFF, "Keiner"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorName(c.code), c.name) << "code " << int{c.code};
    }
}

TEST(OperatingDataTexts, PositionMarkersAndNumbers)
{
    struct Case {
        std::uint8_t byte;
        const char* text;
    };
    // The bytes are read as signed numbers: 0x9C is -100 and 0x92 is -110, and just these two
    // become arrows. Their neighbours 0x9B (-101) and 0x93 (-109) must stay numbers.
    const std::array cases = {
        Case{0x9C, ">>>>>"}, Case{0x92, "<<<<<"}, Case{0xFF, "-1"},   Case{0x7F, "127"},
        Case{0x80, "-128"},  Case{0x9B, "-101"},  Case{0x93, "-109"}, Case{0x00, "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(positionText(static_cast<std::int8_t>(c.byte)), c.text) << "byte " << int{c.byte};
    }
}

TEST(OperatingDataTexts, ErasedSlowValuesReadAsZero)
{
    // Only the pattern with all bits set counts as erased; one less, 0xFFFFFE or 0xFE, is already
    // a real value and passes unchanged.
    EXPECT_EQ(cycleCounterValue(0xFFFFFF), 0u);
    EXPECT_EQ(cycleCounterValue(0x123456), 1193046u);
    EXPECT_EQ(cycleCounterValue(0xFFFFFE), 0xFFFFFEu);
    EXPECT_EQ(lastErrorCode(0xFF), 0);
    EXPECT_EQ(lastErrorCode(0xFE), 0xFE);
}

class RecordingView final : public OperatingDataView {
public:
    std::vector<std::string> calls;

    [[nodiscard]] bool hasWindow() const override { return true; }
    void attachPort() override { calls.push_back("attachPort"); }
    void setPosition(std::int8_t v) override { record("setPosition", v); }
    void setState(std::uint8_t v) override { record("setState", v); }
    void setVentilating(std::uint8_t v) override { record("setVentilating", v); }
    void setEndPositionClosed(std::int8_t v) override { record("setEndPositionClosed", v); }
    void setEndPositionOpen(std::int8_t v) override { record("setEndPositionOpen", v); }
    void setCycleCounter(std::uint32_t v) override { record("setCycleCounter", static_cast<long>(v)); }
    void setLastError(std::uint8_t v) override { record("setLastError", v); }
    void addMotorCurrentSample(std::uint16_t v) override { record("addMotorCurrentSample", v); }
    void setCurrentLimit(std::uint16_t v) override { record("setCurrentLimit", v); }

private:
    // Taking a long lets one method serve signed and unsigned values alike: -100 keeps its sign
    // and 65535 stays positive.
    void record(const char* name, long value)
    {
        calls.push_back(std::string(name) + " " + std::to_string(value));
    }
};

TEST(OperatingDataBlock, HandsTheValuesToThePageInPollOrder)
{
    RecordingView page;
    // The block starts with the state, 0x23 or 35, yet the page gets it fifth, after the position
    // values and the motor current. The position -100 arrives as a raw number; turning it into a
    // marker is left to positionText.
    const OperatingDataBlock block{0x23, -100, -10, 10, 400, 2, 0xFFFF};
    EXPECT_TRUE(handOperatingDataToPage(block, page));
    const std::vector<std::string> expected = {
        "setPosition -100", "setEndPositionClosed -10", "setEndPositionOpen 10", "addMotorCurrentSample 400",
        "setState 35",      "setVentilating 2",         "setCurrentLimit 65535",
    };
    EXPECT_EQ(page.calls, expected);

    RecordingView quiet;
    EXPECT_FALSE(handOperatingDataToPage(OperatingDataBlock{}, quiet));
}

class CountingPoller final : public OperatingDataPoller {
public:
    int fastPolls = 0;
    // Holds the value of fastPolls at each slow poll, which also shows that the fast poll of the
    // same tick went out first.
    std::vector<int> slowPollsAtFastPoll;

    LinkResult onGetOperatingData() override
    {
        ++fastPolls;
        // Both polls report Rejected, so the expected counts also prove that a failed poll does
        // not stop or reset the ticker.
        return LinkResult::Rejected;
    }
    LinkResult onGetSlowOperatingData() override
    {
        slowPollsAtFastPoll.push_back(fastPolls);
        return LinkResult::Rejected;
    }
    void requestSlowPoll() override {}
};

TEST(OperatingDataTicker, FirstSlowPollWithTheTwelveHundredAndFirstTickThenEveryTwelveHundred)
{
    OperatingDataTicker ticker;
    CountingPoller poller;
    for (int tick = 0; tick < 1200; ++tick) {
        ticker.tick(true, poller);
    }
    EXPECT_TRUE(poller.slowPollsAtFastPoll.empty());
    EXPECT_EQ(ticker.pollTicks(), 1200u);
    // The count stands at 1200 before this tick; the tick sends the slow poll and leaves the count
    // at 1, not 0. That is why the following slow polls come exactly 1200 ticks apart, at 2401 and
    // 3601.
    ticker.tick(true, poller);
    EXPECT_EQ(poller.slowPollsAtFastPoll, std::vector<int>{1201});
    EXPECT_EQ(ticker.pollTicks(), 1u);
    for (int tick = 0; tick < 2400; ++tick) {
        ticker.tick(true, poller);
    }
    EXPECT_EQ(poller.fastPolls, 3601);
    EXPECT_EQ(poller.slowPollsAtFastPoll, (std::vector<int>{1201, 2401, 3601}));
}

TEST(OperatingDataTicker, TicksWithoutAPortSendAndCountNothing)
{
    OperatingDataTicker ticker;
    CountingPoller poller;
    // 1500 ticks are more than the 1200 before a slow poll, so counting without a port would show
    // up here.
    for (int tick = 0; tick < 1500; ++tick) {
        ticker.tick(false, poller);
    }
    EXPECT_EQ(poller.fastPolls, 0);
    EXPECT_TRUE(poller.slowPollsAtFastPoll.empty());
    EXPECT_EQ(ticker.pollTicks(), 0u);
}

} // namespace
} // namespace zelvano
