/*
 * Checks what the configuration buttons send to the simulated drive and what the dialog shows
 * afterwards. A test connects, edits fields by object name, clicks, and then compares the logged
 * frames, the boxes and the simulator's parameters. The frame counts hold only because
 * connectDrive leaves an empty request log behind.
 */
#include "support/DialogFixture.h"

#include "layouts/MainDialogLayout.h"
#include "pages/MainSheet.h"
#include "pages/NumericEdit.h"

#include <QLineEdit>

namespace zelvano::test {
namespace {

using namespace layouts::main_dialog;
using Requests = std::vector<std::string>;

class ConfigurationTest : public DialogTest {
protected:
    // ASSERT_NE leaves only this helper, so a missing field fails the test but the caller still
    // carries on.
    void setField(const char* objectName, int value)
    {
        auto* edit = dialog->findChild<NumericEdit*>(objectName);
        ASSERT_NE(edit, nullptr) << objectName;
        edit->setValue(value);
    }
};

TEST_F(ConfigurationTest, WriteSendsTheFourFramesInOrderAndShowsTheTiltValueAsEndPosition)
{
    connectDrive();
    setField("c1014", 36);
    setField("c1017", 120);
    click(kWriteConfiguration);

    const Requests seen = requestsSeen();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1], "53 29 60 54"); // 36 minutes = 21600 tenths
    EXPECT_EQ(seen[2], "53 2A 57");    // 120 mm = drive value 87
    // The test sets neither of these two values, so only the command and parameter bytes are
    // compared.
    EXPECT_EQ(seen[0].substr(0, 5), "53 28");
    EXPECT_EQ(seen[3].substr(0, 5), "53 2B");
    EXPECT_EQ(prompts.seen, QStringList{"message Die Konfiguration wurde erfolgreich übertragen"});
    EXPECT_EQ(sim.parameter(0x15), 21600u);
    EXPECT_EQ(sim.parameter(0x16), 87u);

    dialog->sheet().setCurrentIndex(1);
    EXPECT_EQ(dialog->sheet().findChild<QLineEdit*>("c1032")->text(), "87");
}

TEST_F(ConfigurationTest, RefusedSecondStepStopsWithoutTheSuccessBox)
{
    connectDrive();
    sim.setStatusErrorOnParameter(0x29);
    click(kWriteConfiguration);

    // The refusal meets the second frame, so the remaining two are not sent.
    EXPECT_EQ(requestsSeen().size(), 2u);
    EXPECT_EQ(prompts.seen, QStringList{"message Fehler bei Übertragung"});
    EXPECT_TRUE(dialog->session().connected());
}

TEST_F(ConfigurationTest, ReadingAgainReplacesEditedValues)
{
    connectDrive();
    setField("c1014", 42);
    click(kReadConfiguration);
    // Dividing and multiplying by 600 drops any part of a minute: 21700 tenths would come back as
    // 21600.
    EXPECT_EQ(dialog->settingsPage().getVentilationDuration(), sim.parameter(0x15) / 600 * 600);
}

} // namespace
} // namespace zelvano::test
