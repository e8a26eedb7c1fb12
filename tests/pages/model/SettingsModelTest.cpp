/*
 * Checks how SettingsModel turns raw drive values into what the page shows and back again. A
 * setter stores the limited display value in members(), and the getter computes the raw value from
 * there, so a round trip may change the number. The later tests cover the user's input: the
 * FieldChanged methods limit the member while typing, and the FieldLeft methods also report the
 * correction to be shown in the field.
 */
#include "pages/model/SettingsModel.h"

#include <gtest/gtest.h>

#include <span>

namespace zelvano {
namespace {

// 600 raw units make one minute, and a begun minute is dropped: 1199 shows 1 and goes back as 600.
// 40000 would be 66 minutes, is limited to 60 and goes back as 36000.
struct DurationCase {
    std::uint16_t read;
    std::uint32_t minutes;
    std::uint16_t written;
};

class SettingsModelDuration : public ::testing::TestWithParam<DurationCase> {};

TEST_P(SettingsModelDuration, ShowsWholeMinutesLimitedTo60AndWritesThemBack)
{
    SettingsModel model;
    model.setVentilationDuration(GetParam().read);
    EXPECT_EQ(model.members().ventilationMinutes, GetParam().minutes);
    EXPECT_EQ(model.getVentilationDuration(), GetParam().written);
}

// The lower limit acts only when the field is left, so a short duration goes back as 0.
INSTANTIATE_TEST_SUITE_P(Values, SettingsModelDuration,
                         ::testing::Values(DurationCase{36000, 60, 36000}, DurationCase{40000, 60, 36000},
                                           DurationCase{599, 0, 0}, DurationCase{600, 1, 600},
                                           DurationCase{21600, 36, 21600}, DurationCase{1199, 1, 600},
                                           DurationCase{65535, 60, 36000}));

// Writing starts from the rounded millimetres, not from the value read. So 62, which is 97.44 mm,
// shows 97 and goes back as 61, whereas 36 shows 52 and returns as 36. Values outside the range
// come back as its ends, 35 or 87.
struct TiltCase {
    std::uint8_t read;
    std::uint32_t millimetres;
    std::uint8_t written;
};

class SettingsModelTilt : public ::testing::TestWithParam<TiltCase> {};

TEST_P(SettingsModelTilt, ShowsMillimetresWithin50To120AndWritesTheTiltValue)
{
    SettingsModel model;
    model.setTiltWidth(GetParam().read);
    EXPECT_EQ(model.members().tiltMillimetres, GetParam().millimetres);
    EXPECT_EQ(model.getTiltWidth(), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Values, SettingsModelTilt,
                         ::testing::Values(TiltCase{0, 50, 35}, TiltCase{25, 50, 35}, TiltCase{35, 50, 35},
                                           TiltCase{36, 52, 36}, TiltCase{62, 97, 61}, TiltCase{87, 120, 87},
                                           TiltCase{88, 120, 87}, TiltCase{255, 120, 87}));

struct WrittenTiltCase {
    std::uint32_t millimetres;
    std::uint8_t written;
};

class SettingsModelWrittenTilt : public ::testing::TestWithParam<WrittenTiltCase> {};

TEST_P(SettingsModelWrittenTilt, SendsTheNearestTiltValueAtMost87)
{
    SettingsModel model;
    // Sets the member directly, past the limits of setTiltWidth, so that 121 and 4000000000 reach
    // getTiltWidth and its own upper limit is tested.
    model.members().tiltMillimetres = GetParam().millimetres;
    EXPECT_EQ(model.getTiltWidth(), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Values, SettingsModelWrittenTilt,
                         ::testing::Values(WrittenTiltCase{50, 35}, WrittenTiltCase{51, 35},
                                           WrittenTiltCase{52, 36}, WrittenTiltCase{120, 87},
                                           WrittenTiltCase{121, 87}, WrittenTiltCase{4000000000u, 87}));

TEST(SettingsModelSpeed, EntriesForFastAndSlowOnlyAndNoneSentAs0xFF)
{
    // Index -1 means that no entry is selected. A read value of 2 is therefore not kept but goes
    // back as 0xFF.
    const struct {
        std::uint8_t read;
        int index;
        std::uint8_t written;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, -1, 0xFF}, {0xFF, -1, 0xFF}};
    for (const auto& c : cases) {
        SettingsModel model;
        model.setSpeed(c.read);
        EXPECT_EQ(model.members().speedIndex, c.index) << int{c.read};
        EXPECT_EQ(model.getSpeed(), c.written) << int{c.read};
    }
}

TEST(SettingsModelSignals, EveryFlagByteGoesBackUnchanged)
{
    // The same model takes all values in turn, so each call must replace the previous flags
    // completely; a bit left over from the last round would fail the comparison.
    SettingsModel model;
    for (int flags = 0; flags <= 0xFF; ++flags) {
        model.setSignalFlags(static_cast<std::uint8_t>(flags));
        ASSERT_EQ(model.getSignalFlags(), flags);
    }
}

TEST(SettingsModelSignals, HiddenBitsAreTheOnesWithoutAVisibleBox)
{
    // The masks together reach 0xFF only if the table covers all eight bits. 0xE4 stands for bits
    // 2, 5, 6 and 7, which the user can't see but which must survive a round trip.
    std::uint8_t hidden = 0;
    std::uint8_t all = 0;
    for (const SignalBit& signal : signalBitTable) {
        EXPECT_EQ(signal.mask, 1u << signal.bit);
        all = static_cast<std::uint8_t>(all | signal.mask);
        if (!signal.visible) {
            hidden = static_cast<std::uint8_t>(hidden | signal.mask);
        }
    }
    EXPECT_EQ(all, 0xFF);
    EXPECT_EQ(hidden, 0xE4);
}

struct EditCase {
    std::int32_t typed;
    std::uint32_t member;
};

TEST(SettingsModelRules, EveryEditLimitsTheMemberOnly)
{
    // A negative number ends at the upper limit, not the lower one: -5 gives 120, as it would when
    // compared as an unsigned number. While typing, the tilt is raised to 50 at once, but a
    // duration of 0 stays 0.
    const EditCase tilt[] = {{0, 50}, {49, 50}, {50, 50}, {77, 77}, {120, 120}, {130, 120}, {-5, 120}};
    const EditCase duration[] = {{0, 0}, {1, 1}, {60, 60}, {61, 60}, {-1, 60}};
    SettingsModel model;
    for (const EditCase& c : tilt) {
        model.tiltFieldChanged(c.typed);
        EXPECT_EQ(model.members().tiltMillimetres, c.member) << c.typed;
    }
    for (const EditCase& c : duration) {
        model.ventilationFieldChanged(c.typed);
        EXPECT_EQ(model.members().ventilationMinutes, c.member) << c.typed;
    }
}

// The shown value counts only in rows with a correction; the others carry 0 there as a filler.
struct LeaveCase {
    std::int32_t typed;
    bool corrected;
    std::int32_t shown;
};

using LeaveRule = FieldCorrection (SettingsModel::*)(std::int32_t);
using MemberOf = std::uint32_t SettingsMembers::*;

// Takes the rule and the member as member pointers, so both fields share one check. After leaving,
// the member must hold the corrected number, or the typed one if nothing was corrected.
void expectCorrections(LeaveRule rule, MemberOf member, std::span<const LeaveCase> cases)
{
    SettingsModel model;
    for (const LeaveCase& c : cases) {
        const FieldCorrection correction = (model.*rule)(c.typed);
        EXPECT_EQ(correction.corrected, c.corrected) << c.typed;
        const std::int32_t kept = c.corrected ? c.shown : c.typed;
        EXPECT_EQ(model.members().*member, static_cast<std::uint32_t>(kept)) << c.typed;
        if (c.corrected) {
            EXPECT_EQ(correction.value, c.shown) << c.typed;
        }
    }
}

TEST(SettingsModelRules, LeavingAFieldCorrectsOutOfRangeValues)
{
    const LeaveCase tilt[] = {{130, true, 120}, {-5, true, 120}, {49, true, 50},
                              {0, true, 50},    {50, false, 0},  {120, false, 0}};
    // Here 0 becomes 1, unlike during typing, where it is left alone.
    const LeaveCase duration[] = {
        {0, true, 1}, {61, true, 60}, {-1, true, 60}, {1, false, 0}, {60, false, 0}};
    expectCorrections(&SettingsModel::tiltFieldLeft, &SettingsMembers::tiltMillimetres, tilt);
    expectCorrections(&SettingsModel::ventilationFieldLeft, &SettingsMembers::ventilationMinutes, duration);
}

} // namespace
} // namespace zelvano
