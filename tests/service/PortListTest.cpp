/*
 * Checks how a PortList fills itself from the system's devices and from devices named on the
 * command line, and how it opens the chosen one. A table covers discovery: drive adapters are
 * looked for first, and the other adapters of the same vendor are listed only if that finds
 * nothing. The remaining tests follow selection and opening, including the rebuilt list after a
 * failed open. The fake source counts its listings, the fake port logs its events and the host
 * records the lines shown, so the tests can tell when discovery ran and in what order things
 * happened.
 */
#include "service/PortList.h"
#include "link/PortDiscovery.h"
#include "support/FakeDeviceSource.h"
#include "support/FakePort.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvano::test {
namespace {

// Only has to differ from kFtdiVendorId, so that an adapter is passed over although its serial
// number fits.
constexpr std::uint16_t kOtherVendorId = 0x067B;

PortDevice adapter(const std::string& serial, const std::string& com, std::uint16_t vendor = kFtdiVendorId)
{
    return PortDevice{serial, vendor, PortAddress{com, "\\\\.\\" + com}};
}

PortDevice adapterWithoutPort(const std::string& serial)
{
    // A device the system knows but has given no port, so there is nothing to list for it.
    return PortDevice{serial, kFtdiVendorId, std::nullopt};
}

std::vector<std::string> namesOf(const std::vector<PortAddress>& entries)
{
    std::vector<std::string> names;
    for (const PortAddress& entry : entries) {
        names.push_back(entry.name);
    }
    return names;
}

struct DiscoveryCase {
    const char* what;
    std::vector<PortDevice> devices;
    // The devices of the case are still handed over when this is set, so an empty result shows
    // that a failed listing is not used even in part.
    bool listingFails;
    std::vector<std::string> extraDevices;
    // Names in the order they must be listed. Discovery keeps the order of the devices and does
    // not sort: COM12 stays in front of COM1.
    std::vector<std::string> expected;
};

// A serial number counts as a drive adapter's when it begins with DRIVE in capitals. "drive0042"
// fails that, so the first pass finds nothing and the second lists COM5 and COM3 alike; "DRIV"
// beside "DRIVE" is hidden, because the first pass has found COM8. Only the second pass lets a
// name appear twice.
const DiscoveryCase kDiscoveryCases[] = {
    {"a drive adapter hides the others",
     {adapter("DRIVE0042", "COM7"), adapter("FT4XQ", "COM3")},
     false,
     {},
     {"COM7"}},
    {"only a non-drive adapter", {adapter("FT4XQ", "COM3")}, false, {}, {"COM3"}},
    {"drive adapter without a port, another on 4",
     {adapterWithoutPort("DRIVE0042"), adapter("FT4XQ", "COM4")},
     false,
     {},
     {"COM4"}},
    {"lower-case prefix is no drive adapter",
     {adapter("drive0042", "COM5"), adapter("FT4XQ", "COM3")},
     false,
     {},
     {"COM5", "COM3"}},
    {"five letters exactly; four are not enough",
     {adapter("DRIV", "COM2"), adapter("DRIVE", "COM8")},
     false,
     {},
     {"COM8"}},
    {"two drive adapters in device order",
     {adapter("DRIVE1", "COM12"), adapter("DRIVE2", "COM1")},
     false,
     {},
     {"COM12", "COM1"}},
    {"first pass lists a name once",
     {adapter("DRIVE1", "COM7"), adapter("DRIVE2", "COM7")},
     false,
     {},
     {"COM7"}},
    {"second pass keeps duplicates",
     {adapter("FT1", "COM3"), adapter("FT2", "COM3")},
     false,
     {},
     {"COM3", "COM3"}},
    {"other vendors never count", {adapter("DRIVE1", "COM9", kOtherVendorId)}, false, {}, {}},
    {"failed listing lists nothing", {adapter("DRIVE1", "COM7")}, true, {}, {}},
    {"no devices at all", {}, false, {}, {}},
    {"--port devices come first and count as drive adapters",
     {adapter("FT4XQ", "COM3"), adapter("DRIVE1", "COM7")},
     false,
     {"/dev/pts/3"},
     {"/dev/pts/3", "COM7"}},
    {"a --port device hides non-drive adapters",
     {adapter("FT4XQ", "COM3")},
     false,
     {"/dev/pts/3"},
     {"/dev/pts/3"}},
    {"a --port device given twice is listed once", {}, false, {"/dev/pts/3", "/dev/pts/3"}, {"/dev/pts/3"}},
    {"--port devices survive a failed listing",
     {},
     true,
     {"/dev/pts/3", "/dev/pts/4"},
     {"/dev/pts/3", "/dev/pts/4"}},
};

struct PortListFixture : ::testing::Test {
    PortList makeList(std::vector<std::string> extra = {})
    {
        // The last constructor argument is left at its default here; the test of devices named
        // alone passes it explicitly.
        return PortList(source, port, host, host, std::move(extra));
    }

    FakeDeviceSource source;
    FakePort port;
    RecordingHost host;
};

TEST_F(PortListFixture, DiscoveryListsSelectsAndEnablesAsTheDevicesAllow)
{
    for (const DiscoveryCase& c : kDiscoveryCases) {
        SCOPED_TRACE(c.what);
        source.list = PortDeviceList{c.devices, c.listingFails};
        // Cleared before the list is built, so the single line expected below also shows that
        // building the list tells the window nothing.
        host.calls.clear();
        PortList list = makeList(c.extraDevices);

        const bool found = list.enumeratePorts();

        // Whether anything is listed decides the rest: the return value, the found and enabled
        // flags, and a selection of 0 or, for an empty list, -1.
        const bool any = !c.expected.empty();
        EXPECT_EQ(namesOf(list.entries()), c.expected);
        EXPECT_EQ(found, any);
        EXPECT_EQ(list.portFound(), any);
        EXPECT_EQ(list.enabled(), any);
        EXPECT_EQ(list.selected(), any ? 0 : -1);
        EXPECT_EQ(host.texts(),
                  std::vector<std::string>{RecordingHost::portsLine(c.expected, any ? 0 : -1, any)});
    }
}

TEST_F(PortListFixture, DiscoverySelectsTheFirstEntryWhateverWasSelected)
{
    source.list.devices = {adapter("DRIVE1", "COM4"), adapter("DRIVE2", "COM5"), adapter("DRIVE3", "COM6")};
    PortList list = makeList();
    list.enumeratePorts();
    list.select(2);
    ASSERT_EQ(list.selected(), 2);

    list.enumeratePorts();

    EXPECT_EQ(list.selected(), 0);
    EXPECT_EQ(host.texts().back(), "ports COM4,COM5,COM6 selected=0 enabled=1");
}

TEST_F(PortListFixture, SelectOutsideTheListClearsTheSelection)
{
    source.list.devices = {adapter("DRIVE1", "COM4")};
    PortList list = makeList();
    list.enumeratePorts();
    for (int index : {-1, 1, 7}) {
        // Selects a valid entry first, so that the -1 afterwards can only come from the second
        // call. With one entry in the list, 1 is the first index past its end.
        list.select(0);
        list.select(index);
        EXPECT_EQ(list.selected(), -1) << index;
    }
}

TEST_F(PortListFixture, OpenWithoutAnyPortOpensNothing)
{
    PortList list = makeList();

    EXPECT_EQ(list.openSelectedPort(), PortOpenResult::NoDrive);

    EXPECT_TRUE(port.events.empty());
    EXPECT_FALSE(port.isOpen());
    // Opening with nothing listed runs discovery first, which shows this line; the gap after
    // "ports" is the empty list of names.
    EXPECT_EQ(host.texts(), std::vector<std::string>{"ports  selected=-1 enabled=0"});
}

TEST_F(PortListFixture, OpenUsesTheChosenEntryThenRtsOffAndDtrOn)
{
    source.list.devices = {adapter("DRIVE1", "COM4"), adapter("DRIVE2", "COM5")};
    PortList list = makeList();
    list.enumeratePorts();
    list.select(1);

    EXPECT_EQ(list.openSelectedPort(), PortOpenResult::Ok);

    EXPECT_EQ(port.events, (std::vector<std::string>{"open \\\\.\\COM5 19200", "rts 0", "dtr 1"}));
    // The one listing is the explicit one above: with an entry selected, opening does not look for
    // devices again.
    EXPECT_EQ(source.listings, 1);
}

TEST_F(PortListFixture, OpenOnAnOpenPortOnlyRepeatsTheLineStates)
{
    source.list.devices = {adapter("DRIVE1", "COM4")};
    PortList list = makeList();
    // No discovery was asked for, so this open has to find COM4 by itself.
    ASSERT_EQ(list.openSelectedPort(), PortOpenResult::Ok);
    port.events.clear();

    EXPECT_EQ(list.openSelectedPort(), PortOpenResult::Ok);

    EXPECT_EQ(port.events, (std::vector<std::string>{"rts 0", "dtr 1"}));
}

TEST_F(PortListFixture, OpenWithoutSelectionDiscoversFirst)
{
    source.list.devices = {adapter("DRIVE1", "COM4")};
    PortList list = makeList({"/dev/pts/9"});
    list.enumeratePorts();
    list.select(-1);

    EXPECT_EQ(list.openSelectedPort(), PortOpenResult::Ok);

    // One listing from the call above and one from the open, which had no selection to use. The
    // new list selects its first entry, and named devices stand before discovered ones.
    EXPECT_EQ(source.listings, 2);
    EXPECT_EQ(port.events.front(), "open /dev/pts/9 19200");
}

TEST_F(PortListFixture, VanishedPortShowsTheReasonAndRebuildsTheList)
{
    source.list.devices = {adapter("DRIVE1", "COM4")};
    PortList list = makeList();
    list.enumeratePorts();
    // The list still holds COM4 from the earlier discovery, so the open is tried on a port that is
    // gone. Only the rebuilding afterwards sees the empty device list.
    source.list.devices.clear();
    port.openSucceeds = false;
    port.openError = "No such file or directory";
    host.calls.clear();

    EXPECT_EQ(list.openSelectedPort(), PortOpenResult::Failed);

    EXPECT_EQ(host.texts(),
              (std::vector<std::string>{"message com-port not opend / No such file or directory",
                                        "ports  selected=-1 enabled=0"}));
    EXPECT_FALSE(list.portFound());
    EXPECT_FALSE(port.isOpen());
    // The RTS and DTR lines are not touched after a failed open.
    EXPECT_TRUE(port.events.empty());
}

TEST_F(PortListFixture, FailedOpenSelectsTheFirstEntryOfTheNewList)
{
    source.list.devices = {adapter("DRIVE1", "COM4"), adapter("DRIVE2", "COM5")};
    PortList list = makeList();
    list.enumeratePorts();
    list.select(1);
    port.openSucceeds = false;

    EXPECT_EQ(list.openSelectedPort(), PortOpenResult::Failed);

    // Both devices are still present, so the selection moves from 1 to 0 because the list was
    // rebuilt and not because an entry went missing.
    EXPECT_EQ(host.texts().back(), "ports COM4,COM5 selected=0 enabled=1");
    EXPECT_TRUE(list.portFound());
}

// The command line's list of named devices: built from them alone, so nothing walks the system's
// devices, until the named device fails to open; the list after that is discovery's.
TEST_F(PortListFixture, NamedDevicesAloneAreListedWithoutDiscoveryUntilOneFailsToOpen)
{
    source.list.devices = {adapter("DRIVE1", "COM4")};
    PortList list(source, port, host, host, {"/dev/pts/9"}, NamedDevices::Alone);

    EXPECT_TRUE(list.enumeratePorts());
    EXPECT_EQ(namesOf(list.entries()), std::vector<std::string>{"/dev/pts/9"});
    EXPECT_EQ(list.openSelectedPort(), PortOpenResult::Ok);
    EXPECT_EQ(source.listings, 0);

    // Needed for the failure to happen: on a port that is still open, the call would only repeat
    // the line states and return Ok.
    port.close();
    port.openSucceeds = false;
    EXPECT_EQ(list.openSelectedPort(), PortOpenResult::Failed);
    EXPECT_EQ(source.listings, 1);
    // COM4 appears beside the named device because its serial number makes it a drive adapter;
    // another adapter would stay hidden behind the named one.
    EXPECT_EQ(namesOf(list.entries()), (std::vector<std::string>{"/dev/pts/9", "COM4"}));
    list.enumeratePorts();
    // The switch to discovery lasts: a later enumeration walks the devices again.
    EXPECT_EQ(source.listings, 2);
}

} // namespace
} // namespace zelvano::test
