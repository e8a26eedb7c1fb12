#include "CliFixture.h"

#include "link/DriveCommands.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zelvano::test {
namespace {

using ::testing::HasSubstr;

void setDriveConfiguration(DriveSimulator& sim)
{
    sim.setVersion("V21");
    sim.setParameter(parameter::Speed, 1);
    sim.setParameter(parameter::VentilationDuration, 18000);
    sim.setParameter(parameter::TiltWidth, 36);
    sim.setParameter(parameter::AcousticSignals, 0x24);
    sim.setParameter(parameter::CycleCounter, 0x123456);
    sim.setParameter(parameter::LastError, 13);
    sim.setParameter(parameter::CurrentLimit, 0xFFFF);
}

TEST_F(CliTest, ConfigGetShowsThePagesUnits)
{
    setDriveConfiguration(sim);
    const CliRunResult result = run({"config", "get"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    for (const char* line :
         {"Software-Version: V21\n", "Geschwindigkeit: langsam\n", "Lüftungsdauer: 30 Minuten\n",
          "Kippweite: 52 mm\n", "Akustische Signale: 0x24\n", "  [ ] Lüftungsfunktion gestartet\n",
          "  [x] Unbekannte Position (hidden)\n", "  [x] Master Reset (hidden)\n", "Zyklenzähler: 1193046\n",
          "Letzter Fehler: Kein Referenzmagnet\n", "Strombegrenzung: 315 mA\n"}) {
        EXPECT_THAT(result.out, HasSubstr(line));
    }
}

TEST_F(CliTest, OneMinuteOfVentilationIsSingular)
{
    sim.setParameter(parameter::VentilationDuration, 600);
    EXPECT_THAT(run({"config", "get"}).out, HasSubstr("Lüftungsdauer: 1 Minute\n"));
}

TEST_F(CliTest, ConfigGetAsJson)
{
    setDriveConfiguration(sim);
    sim.setParameter(parameter::Speed, 2);
    sim.setVersion("a\"b");
    const CliRunResult result = run({"config", "get", "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    QJsonParseError error{};
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(result.out), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << result.out;
    EXPECT_EQ(json["softwareVersion"].toString(), "a\"b");
    EXPECT_TRUE(json["speed"].isNull());
    EXPECT_EQ(json["ventilationMinutes"].toInt(), 30);
    EXPECT_EQ(json["tiltMillimetres"].toInt(), 52);
    EXPECT_EQ(json["signalFlags"].toString(), "0x24");
    EXPECT_TRUE(json["signals"].toObject()[QString::fromUtf8("Master Reset")].toBool());
    EXPECT_FALSE(json["signals"].toObject()[QString::fromUtf8("Lüftungsfunktion gestartet")].toBool());
    EXPECT_EQ(json["cycleCounter"].toInt(), 1193046);
    EXPECT_EQ(json["lastError"].toString(), "Kein Referenzmagnet");
    EXPECT_EQ(json["currentLimitMilliamps"].toInt(), 315);
}

TEST_F(CliTest, ConfigSetWritesTheWholeRecordWithTheGivenKeysChanged)
{
    setDriveConfiguration(sim);
    CliRunResult result = run({"config", "set", "speed=schnell", "duration=36", "tilt=120", "signals=0x1B"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(result.err, HasSubstr("Die Konfiguration wurde erfolgreich übertragen\n"));
    EXPECT_EQ(sim.parameter(parameter::Speed), 0u);
    EXPECT_EQ(sim.parameter(parameter::VentilationDuration), 21600u);
    EXPECT_EQ(sim.parameter(parameter::TiltWidth), 87u);
    EXPECT_EQ(sim.parameter(parameter::AcousticSignals), 0x1Bu);

    setDriveConfiguration(sim);
    sim.clearRequests();
    result = run({"config", "set", "duration=36"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> seen = requestsSeen();
    const std::vector<std::string> writes(seen.end() - 5, seen.end() - 1);
    EXPECT_EQ(writes, (std::vector<std::string>{"53 28 01", "53 29 60 54", "53 2A 24", "53 2B 24"}));
    EXPECT_EQ(seen.back(), "43");
}

TEST_F(CliTest, ConfigSetRefusesOutOfRangeValuesBeforeAnythingIsSent)
{
    for (const char* value :
         {"duration=0", "duration=61", "tilt=49", "tilt=121", "speed=mittel", "signals=0x100"}) {
        SCOPED_TRACE(value);
        const CliRunResult result = run({"config", "set", value, "speed=langsam"});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_THAT(result.err, HasSubstr(value));
        EXPECT_TRUE(sim.requests().empty());
    }
    const CliRunResult twice = run({"config", "set", "duration=30", "duration=40"});
    EXPECT_EQ(twice.exitCode, 2);
    EXPECT_EQ(twice.err, "duration= given twice\n");
    EXPECT_TRUE(sim.requests().empty());
    const CliRunResult tilt = run({"config", "set", "tilt=130"});
    EXPECT_EQ(tilt.err, "tilt=130: Die Kippweite kann im Bereich von 50-120mm eingestellt werden\n");
}

TEST_F(CliTest, ConfigSetStopsAtARefusedWriteWithoutTheSuccessBox)
{
    sim.setParameter(parameter::Speed, 1);
    sim.setStatusErrorOnParameter(parameter::SetVentilationDuration);
    const CliRunResult result = run({"config", "set", "speed=schnell", "duration=10"});
    EXPECT_EQ(result.exitCode, 5);
    EXPECT_THAT(result.err, HasSubstr("Fehler bei Übertragung\n"));
    EXPECT_THAT(result.err, ::testing::Not(HasSubstr("erfolgreich")));
    EXPECT_EQ(sim.parameter(parameter::Speed), 0u);
}

TEST_F(CliTest, ConfigSetWithJsonPrintsTheSummaryOfItsOneDrive)
{
    const CliRunResult result = run({"config", "set", "tilt=80", "--json"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const QJsonObject summary = QJsonDocument::fromJson(QByteArray::fromStdString(result.out)).object();
    EXPECT_EQ(summary["operation"].toString(), "config set tilt=80") << result.out;
    ASSERT_EQ(summary["drives"].toArray().size(), 1);
    EXPECT_EQ(summary["drives"].toArray()[0].toObject()["port"].toString().toStdString(), sim.slavePath());
    EXPECT_EQ(summary["exitCode"].toInt(-1), 0);
}

} // namespace
} // namespace zelvano::test
