/*
 * Holds the expected text, exit code and name of each failure kind in one table and compares the
 * service and the tool with it. The table is checked in both directions against kEveryFailureKind,
 * so a new kind without a row fails, as does a surplus row. Two further tests cover outcomes: a
 * line lost during a phase, which mixes the box of one kind with the code of another, and the ends
 * that are no failures.
 */
#include "service/Failure.h"
#include "tools/cli/ExitCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace zelvano::cli {
namespace {

// Rows are looked up by kind, so their order has no meaning. Several kinds may share an exit code,
// but texts and names must be unique, because a script or a reader tells the kinds apart by them.
struct KindCase {
    FailureKind kind;
    const char* text; // the box's first line
    ExitCode code;
    const char* name; // the kind's name in JSON and the log
};

// clang-format off
constexpr KindCase kKinds[] = {
    {FailureKind::PortNotOpened,      "com-port not opend",                               ExitCode::Port, "port-not-opened"},
    {FailureKind::PortError,          "COM-Port Fehler",                                  ExitCode::Port, "port-error"},
    {FailureKind::LineLost,           "Verbindung zum Antrieb verloren",                  ExitCode::Port, "line-lost"},
    {FailureKind::Timeout,            "Timeout",                                          ExitCode::Timeout, "timeout"},
    {FailureKind::NotTheDrive,        "Drive Antwortet nicht",                            ExitCode::Timeout, "not-the-drive"},
    {FailureKind::StatusError,        "Fehler bei Übertragung",                           ExitCode::DriveRefused, "status-error"},
    {FailureKind::ChecksumError,      "falsche Prüfsumme",                                ExitCode::DriveRefused, "checksum"},
    {FailureKind::Overflow,           "Overflow",                                         ExitCode::DriveRefused, "overflow"},
    {FailureKind::FileNotFound,       "Firmwaredatei nicht gefunden",                     ExitCode::File, "file-not-found"},
    {FailureKind::FileRefused,        "Freischaltblock beschädigt",                       ExitCode::File, "file-refused"},
    {FailureKind::InvalidFile,        "ungültige Firmwaredatei",                          ExitCode::File, "invalid-file"},
    {FailureKind::WrongPassword,      "Ungültiges Passwort",                              ExitCode::Password, "wrong-password"},
    {FailureKind::OtherProduct,       "Die Firmware ist nicht für Vexlo Drive bestimmt",  ExitCode::Product, "other-product"},
    {FailureKind::BootloaderNotFound, "Bootloader nicht gefunden",                        ExitCode::Bootloader, "bootloader-not-found"},
    {FailureKind::EepromReadFailed,   "EEprom-Read fehlgeschlagen",                       ExitCode::Bootloader, "eeprom-read"},
    {FailureKind::FlashReadFailed,    "Flash-Read fehlgeschlagen",                        ExitCode::Bootloader, "flash-read"},
    {FailureKind::StartWordsUnknown,  "Startwörter des Geräts gelöscht, keine Kopie bekannt", ExitCode::Bootloader, "start-words-unknown"},
    {FailureKind::StartWordsUnusable, "Startwörter des Geräts unbrauchbar, keine Kopie bekannt", ExitCode::Bootloader, "start-words-unusable"},
    {FailureKind::StartWordsNotKept,  "Die Startwörter des Geräts können nicht gesichert werden", ExitCode::File, "start-words-not-kept"},
    {FailureKind::FlashEraseFailed,   "Flash-Erase fehlgeschlagen",                       ExitCode::Bootloader, "flash-erase"},
    {FailureKind::NotTransferred,     "Firmware wurde nicht übertragen",                  ExitCode::Verify, "not-transferred"},
    {FailureKind::DumpNotWritten,     "Diagnosedatei nicht vollständig geschrieben",      ExitCode::File, "dump-not-written"},
};
// clang-format on

std::string firstLine(const char* text)
{
    const std::string whole(text);
    // Without a line break find returns npos, and substr then gives the whole text.
    return whole.substr(0, whole.find('\n'));
}

TEST(FailureKinds, EachHasItsOwnTextAndItsExitCode)
{
    std::set<std::string> texts;
    for (const FailureKind kind : kEveryFailureKind) {
        const auto* row = std::find_if(std::begin(kKinds), std::end(kKinds),
                                       [kind](const KindCase& c) { return c.kind == kind; });
        // The test has to stop here, as the lines below read through the row and the end of the
        // table must not be dereferenced.
        ASSERT_NE(row, std::end(kKinds)) << "kind " << static_cast<int>(kind) << " has no row";
        SCOPED_TRACE(row->text);
        EXPECT_EQ(firstLine(failureText(kind)), row->text);
        EXPECT_EQ(exitCodeForFailure(kind), row->code);
        // The full text goes into the set, not just its first line, which is all that the table
        // holds.
        texts.insert(failureText(kind));
    }
    // A set drops duplicates, so with 22 kinds two equal texts would leave only 21 entries.
    EXPECT_EQ(texts.size(), kEveryFailureKind.size()) << "two kinds share a text";
    std::set<std::string> names;
    for (const KindCase& c : kKinds) {
        EXPECT_STREQ(failureName(c.kind), c.name);
        names.insert(failureName(c.kind));
    }
    EXPECT_EQ(names.size(), kEveryFailureKind.size()) << "two kinds share a name";
    // Every kind has been found in the table by now, so equal sizes rule out a second row for a
    // kind, which the search above would never reach.
    EXPECT_EQ(std::size(kKinds), kEveryFailureKind.size());
}

// A line lost during a phase keeps the phase's box; its kind still decides the exit code and name.
TEST(FailureKinds, ALineLostDuringAPhaseShowsThePhasesBox)
{
    // The failure keeps two things: its own kind, LineLost, and the phase whose text is shown. A
    // plain FlashEraseFailed would give the bootloader exit code and the name "flash-erase"; here
    // the code is Port and the name "line-lost", while the box is the same.
    const Failure lost = lineLostDuring(FailureKind::FlashEraseFailed, "weg");
    EXPECT_STREQ(failureText(lost), "Flash-Erase fehlgeschlagen");
    EXPECT_EQ(lost.detail, "weg");
    EXPECT_EQ(exitCodeFor(Outcome(lost)), ExitCode::Port);
    EXPECT_STREQ(failureName(lost.kind), "line-lost");
    // With no phase recorded the kind falls back to its own text.
    EXPECT_STREQ(failureText(Failure{FailureKind::LineLost}), "Verbindung zum Antrieb verloren");
}

TEST(FailureKinds, EveryEndOfAHandlerHasItsExitCode)
{
    // An outcome built without a failure is a success. Cancelled and interrupted ends carry no
    // failure kind, so the table cannot cover them and they are checked by hand.
    EXPECT_EQ(exitCodeFor(Outcome()), ExitCode::Success);
    EXPECT_EQ(exitCodeFor(Outcome::cancelled()), ExitCode::NotConfirmed);
    EXPECT_EQ(exitCodeFor(Outcome::interrupted()), ExitCode::Interrupted);
    for (const KindCase& c : kKinds) {
        // This takes the way through a whole outcome, while the first test asks for the code of
        // the bare kind; both must agree with the same row.
        EXPECT_EQ(exitCodeFor(Outcome(c.kind)), c.code) << c.text;
    }
}

} // namespace
} // namespace zelvano::cli
