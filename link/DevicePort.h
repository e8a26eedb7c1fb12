#pragma once

#include "link/PortFactory.h"
#include "link/SerialPort.h"

#include <functional>
#include <memory>
#include <string>

namespace zelvano {

// The program's port to a drive: at each open it takes the kind of port the device's name asks
// for, so the window, the command line and the tools hold one object whatever the drive hangs on.
// A port of the same kind is kept between opens (a vanished local device is reopened through it).
class DevicePort final : public SerialPort {
public:
    using Maker = std::function<std::unique_ptr<SerialPort>(PortKind kind)>;

    explicit DevicePort(Maker maker = makeSystemPort);

    bool open(const std::string& device, std::int32_t baudRate) override;
    bool close() override;
    bool isOpen() const override;
    bool setRts(bool on) override;
    bool setDtr(bool on) override;
    std::size_t writeByte(std::uint8_t byte) override;
    std::size_t write(const std::uint8_t* data, std::size_t count) override;
    std::size_t read(std::uint8_t* buffer, std::size_t maxCount) override;
    bool flush() override;
    bool setBreak() override;
    bool clearBreak() override;
    bool purge() override;
    bool waitForInput(int timeoutMs) override;
    std::string lastError() const override;
    bool gone() const override;
    void setCancel(ChainCancel* cancel) override;
    bool carriesLineSignals() const override;

private:
    Maker m_maker;
    std::unique_ptr<SerialPort> m_port;
    PortKind m_kind = PortKind::Local;
    ChainCancel* m_cancel = nullptr;
};

} // namespace zelvano
