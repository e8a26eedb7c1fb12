#include "link/qt/QtPortDeviceSource.h"

#include <QSerialPortInfo>

#include <utility>

namespace zelvano {

PortDeviceList QtPortDeviceSource::listDevices()
{
    PortDeviceList list;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        if (!info.hasVendorIdentifier()) {
            continue;
        }
        PortDevice device;
        device.serialNumber = info.serialNumber().toStdString();
        device.vendorId = info.vendorIdentifier();
        if (!info.portName().isEmpty()) {
            device.port = PortAddress{info.portName().toStdString(), info.systemLocation().toStdString()};
        }
        list.devices.push_back(std::move(device));
    }
    return list;
}

} // namespace zelvano
