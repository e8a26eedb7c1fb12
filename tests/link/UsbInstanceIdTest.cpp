#include "link/UsbInstanceId.h"

#include <gtest/gtest.h>

namespace zelvano::test {
namespace {

struct InstanceCase {
    const char* id;
    std::optional<UsbInstance> expected;
};

class UsbInstanceIds : public ::testing::TestWithParam<InstanceCase> {};

TEST_P(UsbInstanceIds, GiveVendorAndSerialNumberOfUsbDevicesOnly)
{
    EXPECT_EQ(parseUsbInstanceId(GetParam().id), GetParam().expected) << GetParam().id;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, UsbInstanceIds,
    ::testing::Values(InstanceCase{"USB\\VID_0403&PID_6001\\DRIVE0042", UsbInstance{0x0403, "DRIVE0042"}},
                      InstanceCase{"usb\\vid_10c4&pid_ea60\\0001", UsbInstance{0x10C4, "0001"}},
                      // Windows makes the last part up for a device without a serial number.
                      InstanceCase{"USB\\VID_0403&PID_6015\\5&2B1E3D&0&2", UsbInstance{0x0403, ""}},
                      // The port itself, a child of the adapter's USB device, is not the USB device.
                      InstanceCase{"FTDIBUS\\VID_0403+PID_6001+DRIVE0042A\\0000", std::nullopt},
                      InstanceCase{"ACPI\\PNP0501\\1", std::nullopt},
                      InstanceCase{"USB\\VID_04\\X", std::nullopt},
                      InstanceCase{"USB\\VID_ZZZZ&PID_0001\\X", std::nullopt},
                      InstanceCase{"USB\\ROOT_HUB30", std::nullopt}));

} // namespace
} // namespace zelvano::test
