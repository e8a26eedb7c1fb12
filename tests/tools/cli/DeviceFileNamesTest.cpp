/*
 * Checks which names count as Windows device names, alone or as a part of a folder path, and the
 * German reason given for refusing such a folder.
 */
#include "tools/cli/DeviceFileNames.h"

#include <gtest/gtest.h>

namespace zelvano::cli {
namespace {

TEST(ReservedDeviceName, CoversWindowsDeviceNamesInAnyCaseAndWithAnyExtension)
{
    struct Case {
        const char* name;
        bool reserved;
    };
    // What follows the first dot is ignored, so "NUL.tar.gz" is judged as NUL, and so is a
    // trailing space. One digit from 1 to 9 is needed: COM0, COM10 and LPT stay free.
    const Case cases[] = {
        {"CON", true},      {"prn", true},           {"Aux", true},      {"NUL", true},
        {"COM1", true},     {"com9", true},          {"LPT1", true},     {"lpt9", true},
        {"COM5.txt", true}, {"NUL.tar.gz", true},    {"CON ", true},     {"COM0", false},
        {"COM10", false},   {"LPT", false},          {"CONSOLE", false}, {"Abzüge", false},
        {"pts_3", false},   {"Antrieb-COM5", false}, {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isReservedDeviceName(c.name), c.reserved);
    }
}

TEST(ReservedDeviceName, AnyPartOfAFolderPathCountsAndTheReasonNamesIt)
{
    EXPECT_EQ(reservedPartOf("/srv/Abzüge/COM5"), "COM5");
    EXPECT_EQ(reservedPartOf("dumps/aux/2027"), "aux");
    EXPECT_EQ(reservedPartOf("/srv/Abzüge/COM15"), std::nullopt);
    EXPECT_EQ(reservedFolderReason("dumps/COM7"),
              "Der Ordner dumps/COM7 kann nicht angelegt werden: \"COM7\" ist unter Windows der Name eines "
              "Geräts (CON, PRN, AUX, NUL, COM1 bis COM9, LPT1 bis LPT9) und kein Ordnername");
    // An empty reason means that the folder name is acceptable.
    EXPECT_EQ(reservedFolderReason("dumps/COM17"), "");
}

} // namespace
} // namespace zelvano::cli
