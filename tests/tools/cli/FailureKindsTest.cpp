#include "service/Failure.h"
#include "tools/cli/ExitCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace zelvano::cli {
namespace {

struct KindCase {
    FailureKind kind;
    const char* text; // the box's first line
    ExitCode code;
};

// clang-format off
constexpr KindCase kKinds[] = {
    {FailureKind::PortNotOpened,      "com-port not opend",                               ExitCode::Port},
    {FailureKind::PortError,          "COM-Port Fehler",                                  ExitCode::Port},
    {FailureKind::Timeout,            "Timeout",                                          ExitCode::Timeout},
    {FailureKind::NotTheDrive,        "Drive Antwortet nicht",                            ExitCode::Timeout},
    {FailureKind::StatusError,        "Fehler bei Übertragung",                           ExitCode::DriveRefused},
    {FailureKind::ChecksumError,      "falsche Prüfsumme",                                ExitCode::DriveRefused},
    {FailureKind::Overflow,           "Overflow",                                         ExitCode::DriveRefused},
    {FailureKind::FileNotFound,       "Firmwaredatei nicht gefunden",                     ExitCode::File},
    {FailureKind::FileRefused,        "Freischaltblock beschädigt",                       ExitCode::File},
    {FailureKind::InvalidFile,        "ungültige Firmwaredatei",                          ExitCode::File},
    {FailureKind::WrongPassword,      "Ungültiges Passwort",                              ExitCode::Password},
    {FailureKind::OtherProduct,       "Die Firmware ist nicht für Vexlo Drive bestimmt",  ExitCode::Product},
    {FailureKind::BootloaderNotFound, "Bootloader nicht gefunden",                        ExitCode::Bootloader},
    {FailureKind::EepromReadFailed,   "EEprom-Read fehlgeschlagen",                       ExitCode::Bootloader},
    {FailureKind::FlashReadFailed,    "Flash-Read fehlgeschlagen",                        ExitCode::Bootloader},
    {FailureKind::StartWordsUnknown,  "Startwörter des Geräts gelöscht, keine Kopie bekannt", ExitCode::Bootloader},
    {FailureKind::StartWordsUnusable, "Startwörter des Geräts unbrauchbar, keine Kopie bekannt", ExitCode::Bootloader},
    {FailureKind::StartWordsNotKept,  "Die Startwörter des Geräts können nicht gesichert werden", ExitCode::File},
    {FailureKind::FlashEraseFailed,   "Flash-Erase fehlgeschlagen",                       ExitCode::Bootloader},
    {FailureKind::NotTransferred,     "Firmware wurde nicht übertragen",                  ExitCode::Verify},
    {FailureKind::DumpNotWritten,     "Diagnosedatei nicht vollständig geschrieben",      ExitCode::File},
};
// clang-format on

std::string firstLine(const char* text)
{
    const std::string whole(text);
    return whole.substr(0, whole.find('\n'));
}

TEST(FailureKinds, EachHasItsOwnTextAndItsExitCode)
{
    std::set<std::string> texts;
    for (const FailureKind kind : kEveryFailureKind) {
        const auto* row = std::find_if(std::begin(kKinds), std::end(kKinds),
                                       [kind](const KindCase& c) { return c.kind == kind; });
        ASSERT_NE(row, std::end(kKinds)) << "kind " << static_cast<int>(kind) << " has no row";
        SCOPED_TRACE(row->text);
        EXPECT_EQ(firstLine(failureText(kind)), row->text);
        EXPECT_EQ(exitCodeForFailure(kind), row->code);
        texts.insert(failureText(kind));
    }
    EXPECT_EQ(texts.size(), kEveryFailureKind.size()) << "two kinds share a text";
    EXPECT_EQ(std::size(kKinds), kEveryFailureKind.size());
}

TEST(FailureKinds, EveryEndOfAHandlerHasItsExitCode)
{
    EXPECT_EQ(exitCodeFor(Outcome()), ExitCode::Success);
    EXPECT_EQ(exitCodeFor(Outcome::cancelled()), ExitCode::NotConfirmed);
    EXPECT_EQ(exitCodeFor(Outcome::interrupted()), ExitCode::Interrupted);
    for (const KindCase& c : kKinds) {
        EXPECT_EQ(exitCodeFor(Outcome(c.kind)), c.code) << c.text;
    }
}

} // namespace
} // namespace zelvano::cli
