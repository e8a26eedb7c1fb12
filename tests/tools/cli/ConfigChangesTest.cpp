#include "tools/cli/ConfigChanges.h"

#include "pages/model/SettingsModel.h"

#include <gtest/gtest.h>

namespace zelvano::cli {
namespace {

// The drive's values after the connect sequence: slow, 20 minutes, tilt value 36 (52 mm), flags 0x24.
SettingsModel readFromDrive()
{
    SettingsModel model;
    model.setSpeed(1);
    model.setVentilationDuration(12000);
    model.setTiltWidth(36);
    model.setSignalFlags(0x24);
    return model;
}

struct Written {
    std::uint8_t speed;
    std::uint16_t duration;
    std::uint8_t tilt;
    std::uint8_t flags;
};

TEST(ConfigChangesTest, GivenKeysChangeTheOthersKeepTheDrivesValues)
{
    struct Case {
        std::vector<std::string> assignments;
        Written written;
    };
    const Case cases[] = {
        {{"speed=schnell"}, {0, 12000, 36, 0x24}},
        {{"duration=36"}, {1, 21600, 36, 0x24}},
        {{"tilt=120"}, {1, 12000, 87, 0x24}},
        {{"tilt=51"}, {1, 12000, 35, 0x24}},
        {{"signals=0x1B"}, {1, 12000, 36, 0x1B}},
        {{"signals=0x00"}, {1, 12000, 36, 0x00}},
        // Captions set the visible boxes; the hidden bits 0x24 stay as the drive has them.
        {{"signals=Lüftungsfunktion gestartet,Positions Reset"}, {1, 12000, 36, 0x35}},
        {{"signals="}, {1, 12000, 36, 0x24}},
        {{"signals=Selbsttest"}, {1, 12000, 36, 0xA4}},
        {{"speed=schnell", "duration=1", "tilt=50", "signals=0xFF"}, {0, 600, 35, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assignments.front());
        const ConfigChangesResult parsed = parseConfigChanges(c.assignments);
        ASSERT_TRUE(parsed.error.empty()) << parsed.error;
        SettingsModel model = readFromDrive();
        applyConfigChanges(parsed.changes, model);
        EXPECT_EQ(model.getSpeed(), c.written.speed);
        EXPECT_EQ(model.getVentilationDuration(), c.written.duration);
        EXPECT_EQ(model.getTiltWidth(), c.written.tilt);
        EXPECT_EQ(model.getSignalFlags(), c.written.flags);
    }
}

TEST(ConfigChangesTest, ValuesOutOfRangeOrMalformedAreRefused)
{
    struct Case {
        std::string assignment;
        std::string error;
    };
    const Case cases[] = {
        {"duration=0", "duration=0: Lüftungsdauer kann 1-60 Min. betragen"},
        {"duration=61", "duration=61: Lüftungsdauer kann 1-60 Min. betragen"},
        {"duration=-1", "duration=-1: Lüftungsdauer kann 1-60 Min. betragen"},
        {"duration=4294967326", "duration=4294967326: Lüftungsdauer kann 1-60 Min. betragen"},
        {"duration=", "duration=: Lüftungsdauer kann 1-60 Min. betragen"},
        {"tilt=49", "tilt=49: Die Kippweite kann im Bereich von 50-120mm eingestellt werden"},
        {"tilt=121", "tilt=121: Die Kippweite kann im Bereich von 50-120mm eingestellt werden"},
        {"tilt=80mm", "tilt=80mm: Die Kippweite kann im Bereich von 50-120mm eingestellt werden"},
        {"speed=mittel", "speed=mittel: speed must be schnell or langsam"},
        {"signals=0x123", "signals=0x123: signals must be 0xNN (two hexadecimal digits) or a comma-separated "
                          "list of captions"},
        {"signals=0xZZ", "signals=0xZZ: signals must be 0xNN (two hexadecimal digits) or a comma-separated "
                         "list of captions"},
        {"signals=Hupe", "signals=Hupe: unknown signal caption: Hupe"},
        {"colour=blue", "expected speed=, duration=, tilt= or signals=, not colour=blue"},
        {"speed", "expected speed=, duration=, tilt= or signals=, not speed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assignment);
        EXPECT_EQ(parseConfigChanges({c.assignment, "speed=langsam"}).error, c.error);
    }
    EXPECT_EQ(parseConfigChanges({"tilt=80", "speed=langsam", "tilt=90"}).error, "tilt= given twice");
    EXPECT_FALSE(parseConfigChanges({}).error.empty());
}

} // namespace
} // namespace zelvano::cli
