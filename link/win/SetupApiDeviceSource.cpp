/*
 * Lists the serial ports present with the USB identity of the adapter behind them. listDevices
 * steps through the setup API's device set; for each entry usbDeviceOf climbs the device tree
 * until an instance id parses as USB, and portName reads the name from the registry. A lookup that
 * finds nothing leaves its part of the entry at its default, and the entry is listed all the same.
 */
#include "link/win/SetupApiDeviceSource.h"

#include "link/UsbInstanceId.h"
#include "link/win/WideText.h"

#include <windows.h>

#include <cfgmgr32.h>
#include <devguid.h>
#include <setupapi.h>

#include <optional>
#include <string>

namespace zelvano::win {
namespace {

std::optional<std::string> instanceId(DEVINST device)
{
    wchar_t id[MAX_DEVICE_ID_LEN + 1] = {};
    if (CM_Get_Device_IDW(device, id, MAX_DEVICE_ID_LEN, 0) != CR_SUCCESS) {
        return std::nullopt;
    }
    return narrow(id);
}

// The USB device the port hangs on: the port itself or one of its parents (an FTDI port is the
// child of the adapter's USB device).
std::optional<UsbInstance> usbDeviceOf(DEVINST device)
{
    // An id that can't be read or isn't USB only moves the search one parent up; it ends at the
    // top, where CM_Get_Parent fails.
    for (;;) {
        if (const std::optional<std::string> id = instanceId(device)) {
            if (std::optional<UsbInstance> usb = parseUsbInstanceId(*id)) {
                return usb;
            }
        }
        DEVINST parent = 0;
        if (CM_Get_Parent(&parent, device, 0) != CR_SUCCESS) {
            return std::nullopt;
        }
        device = parent;
    }
}

std::optional<std::string> portName(HDEVINFO list, SP_DEVINFO_DATA& device)
{
    const HKEY key = SetupDiOpenDevRegKey(list, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    wchar_t name[64] = {};
    // The size counts bytes: 128 - 2 = 126, so at most 63 characters are read and the zeroed last
    // one ends the string even when the registry value lacks a terminator.
    DWORD size = sizeof name - sizeof(wchar_t);
    DWORD type = 0;
    const LONG result =
        RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ || name[0] == L'\0') {
        return std::nullopt;
    }
    return narrow(name);
}

} // namespace

PortDeviceList SetupApiDeviceSource::listDevices()
{
    PortDeviceList result;
    const HDEVINFO list = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (list == INVALID_HANDLE_VALUE) {
        result.failed = true;
        return result;
    }
    SP_DEVINFO_DATA device{};
    // The setup API rejects the structure unless cbSize is set beforehand.
    device.cbSize = sizeof device;
    for (DWORD index = 0; SetupDiEnumDeviceInfo(list, index, &device); ++index) {
        PortDevice entry;
        if (const std::optional<UsbInstance> usb = usbDeviceOf(device.DevInst)) {
            entry.vendorId = usb->vendorId;
            entry.serialNumber = usb->serialNumber;
        }
        if (const std::optional<std::string> name = portName(list, device)) {
            entry.port = PortAddress{*name, "\\\\.\\" + *name};
        }
        result.devices.push_back(std::move(entry));
    }
    SetupDiDestroyDeviceInfoList(list);
    return result;
}

} // namespace zelvano::win
