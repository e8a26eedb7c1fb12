#pragma once

#include <cstdint>
#include <string>

namespace zelvano {

// The settings page as the connect and write sequences see it. Values travel in the drive's
// encoding; the page converts them to its units (minutes, millimetres, list entries, check boxes).
class SettingsView {
public:
    virtual ~SettingsView() = default;
    virtual void setSoftwareVersion(const std::string& text) = 0;
    virtual void enableSettings(bool on) = 0;
    virtual void setSpeed(std::uint8_t value) = 0;
    virtual void setVentilationDuration(std::uint16_t tenthsOfSecond) = 0;
    virtual void setSignalFlags(std::uint8_t flags) = 0;
    virtual void setTiltWidth(std::uint8_t tiltValue) = 0;
    virtual std::uint8_t getSpeed() = 0;
    virtual std::uint16_t getVentilationDuration() = 0;
    virtual std::uint8_t getTiltWidth() = 0;
    virtual std::uint8_t getSignalFlags() = 0;
};

} // namespace zelvano
