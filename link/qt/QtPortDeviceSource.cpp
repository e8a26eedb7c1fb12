#include "link/qt/QtPortDeviceSource.h"

#include <QSerialPortInfo>

#include <utility>

namespace zelvano {

PortDeviceList QtPortDeviceSource::listDevices()
{
    PortDeviceList list;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        // Ports without a USB vendor are listed too (vendor 0): discovery passes them over, but the
        // command line names them when it finds no drive port.
        PortDevice device;
        device.serialNumber = info.serialNumber().toStdString();
        device.vendorId = info.hasVendorIdentifier() ? info.vendorIdentifier() : 0;
        if (!info.portName().isEmpty()) {
            device.port = PortAddress{info.portName().toStdString(), info.systemLocation().toStdString()};
        }
        list.devices.push_back(std::move(device));
    }
    return list;
}

} // namespace zelvano
