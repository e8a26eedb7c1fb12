#include "MultiDriveFixture.h"

#include "link/DriveCommands.h"

#include <fstream>
#include <sstream>

namespace zelvano::test {
namespace {

using ::testing::HasSubstr;

std::string contentOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool anySetParameter(const std::vector<std::string>& requests)
{
    return std::any_of(requests.begin(), requests.end(),
                       [](const std::string& r) { return r.starts_with("53"); });
}

void configure(DriveSimulator& drive, std::uint32_t speed, std::uint32_t tenths, std::uint32_t tilt,
               std::uint32_t signals)
{
    drive.setParameter(parameter::Speed, speed);
    drive.setParameter(parameter::VentilationDuration, tenths);
    drive.setParameter(parameter::TiltWidth, tilt);
    drive.setParameter(parameter::AcousticSignals, signals);
}

TEST_F(CliTest, AConfigurationFileTakesOneDrivesSettingsToTheNextAndBackUnchanged)
{
    configure(sim, 1, 18000, 36, 0x24);
    const std::string first = (scratch / "first.json").string();
    ASSERT_EQ(run({"config", "get", "--output", first}).exitCode, 0);
    EXPECT_EQ(contentOf(first), "{\n  \"speed\": \"langsam\",\n  \"ventilationMinutes\": 30,\n"
                                "  \"tiltMillimetres\": 52,\n  \"signalFlags\": \"0x24\"\n}\n");

    configure(sim, 0, 600, 87, 0x1B);
    const CliRunResult set = run({"config", "set", "--from", first});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(sim.parameter(parameter::Speed), 1u);
    EXPECT_EQ(sim.parameter(parameter::VentilationDuration), 18000u);
    EXPECT_EQ(sim.parameter(parameter::TiltWidth), 36u);
    EXPECT_EQ(sim.parameter(parameter::AcousticSignals), 0x24u);

    const std::string again = (scratch / "again.json").string();
    ASSERT_EQ(run({"config", "get", "--output", again}).exitCode, 0);
    EXPECT_EQ(contentOf(again), contentOf(first));
}

TEST_F(CliTest, AssignmentsOverrideTheFileUnderEitherName)
{
    configure(sim, 0, 600, 87, 0x1B);
    const std::filesystem::path file =
        writeFile("part.json", R"({"ventilationMinutes": 30, "speed": "langsam"})");
    const CliRunResult set =
        run({"config", "set", "--from", file.string(), "duration=45", "tiltMillimetres=50"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(sim.parameter(parameter::Speed), 1u);
    EXPECT_EQ(sim.parameter(parameter::VentilationDuration), 27000u);
    EXPECT_EQ(sim.parameter(parameter::AcousticSignals), 0x1Bu);
    const CliRunResult twice = run({"config", "set", "duration=30", "ventilationMinutes=40"});
    EXPECT_EQ(twice.exitCode, 2);
    EXPECT_EQ(twice.err, "ventilationMinutes= given twice\n");
}

TEST_F(CliTest, TheDryRunReadsTheDriveSaysWhatWouldChangeAndWritesNothing)
{
    configure(sim, 0, 600, 87, 0x1B);
    sim.clearRequests();
    const CliRunResult result =
        run({"config", "set", "speed=langsam", "duration=1", "signals=0x13", "--dry-run"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "speed: schnell -> langsam\nsignalFlags: 0x1B -> 0x13\n");
    EXPECT_FALSE(anySetParameter(requestsSeen()));
    EXPECT_EQ(sim.parameter(parameter::Speed), 0u);
    EXPECT_EQ(sim.parameter(parameter::AcousticSignals), 0x1Bu);
    EXPECT_EQ(run({"config", "set", "duration=1", "--dry-run"}).out, "keine Änderung\n");
}

TEST_F(CliTest, AFileNoDriveTakesIsRefusedBeforeThePortOpens)
{
    struct Case {
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {R"({"speed": "langsam", "colour": "blau"})", "unknown key \"colour\""},
        {R"({"tiltMillimetres": 121})", "Kippweite"},
        {R"({"ventilationMinutes": 0})", "Lüftungsdauer"},
        {R"({"ventilationMinutes": 30.5})", "Lüftungsdauer"},
        {R"({"ventilationMinutes": "30"})", "must be a number"},
        {R"({"speed": "langsam", "speed": "schnell"})", "given twice"},
        {R"({"ventilationMinutes": 30, "duration": 31})", "given twice"},
        {R"({"signalFlags": "0x1FF"})", "signals must be"},
        {R"({"speed": {"a": 1}})", "object or an array"},
        {R"({})", "holds none of"},
        {R"({"speed": "langsam"} trailing)", "after the closing"},
        {"[1, 2]", "does not begin with {"},
        {"{\"speed\": \"lang\nsam\"}", "control character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::filesystem::path file = writeFile("bad.json", c.text);
        const CliRunResult result = run({"config", "set", "--from", file.string()});
        EXPECT_EQ(result.exitCode, 6);
        EXPECT_THAT(result.err, HasSubstr(c.says));
        EXPECT_TRUE(sim.requests().empty());
    }
    const std::filesystem::path large = writeFile("large.json", std::string(70 * 1024, ' ') + "{}");
    const CliRunResult tooLarge = run({"config", "set", "--from", large.string()});
    EXPECT_EQ(tooLarge.exitCode, 6);
    EXPECT_THAT(tooLarge.err, HasSubstr("größer als 65536 Bytes"));
    EXPECT_EQ(run({"config", "set", "--from", (scratch / "none.json").string()}).exitCode, 6);
    EXPECT_TRUE(sim.requests().empty());
}

TEST_F(CliTest, AnEscapedCaptionInTheFileIsTheCaption)
{
    configure(sim, 0, 600, 87, 0x00);
    const std::filesystem::path file =
        writeFile("captions.json", R"({"signalFlags": "L\u00fcftungsfunktion gestartet"})");
    const CliRunResult result = run({"config", "set", "--from", file.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(sim.parameter(parameter::AcousticSignals) & 0x01u, 0x01u);
}

TEST_F(CliTest, AnOutputFileThatCannotBeWrittenLeavesNothingUnderItsName)
{
    const std::filesystem::path folder = scratch / "missing" / "config.json";
    const CliRunResult result = run({"config", "get", "--output", folder.string()});
    EXPECT_EQ(result.exitCode, 6);
    EXPECT_THAT(result.err, HasSubstr("kann nicht geschrieben werden"));
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(MultiDriveTest, OneFileGoesToSeveralDrivesAtOnce)
{
    addDrives(2);
    configure(drive(0), 1, 18000, 36, 0x24);
    const std::string file = (scratch / "line.json").string();
    ASSERT_EQ(run({"config", "get", "--output", file}).exitCode, 0);
    for (std::size_t i = 1; i < driveCount(); ++i) {
        configure(drive(i), 0, 600, 87, 0x1B);
    }
    const CliRunResult result = runOnAll({"config", "set", "--from", file});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (std::size_t i = 0; i < driveCount(); ++i) {
        EXPECT_EQ(drive(i).parameter(parameter::VentilationDuration), 18000u) << i;
        EXPECT_EQ(drive(i).parameter(parameter::AcousticSignals), 0x24u) << i;
    }
    const CliRunResult severalOutputs = runOnAll({"config", "get", "--output", file});
    EXPECT_EQ(severalOutputs.exitCode, 2);
}

} // namespace
} // namespace zelvano::test
