#pragma once

#include "link/ServiceHost.h"

#include <functional>
#include <string>
#include <vector>

namespace zelvano::test {

// A ServiceHost that records every call in order, with what the probes report at that moment
// (the connected flag, whether the port is open), so the order of steps around a box shows.
class RecordingHost final : public ServiceHost {
public:
    struct Call {
        std::string text;
        bool connected;
        bool portOpen;
        bool operator==(const Call&) const = default;
    };

    std::function<bool()> connectedProbe = [] { return false; };
    std::function<bool()> portOpenProbe = [] { return false; };
    std::vector<Call> calls;

    [[nodiscard]] std::vector<std::string> texts() const;

    void showMessage(const std::string& text, const std::string& detail) override;
    bool askOkCancel(const std::string& text) override;
    void setConnectCaption(const std::string& caption) override;
    void setConnectEnabled(bool on) override;
    void setStatusText(const std::string& text) override;
    void enableDriveControls(bool on) override;
    void showVentilation(bool on) override;
    void setPortList(const std::vector<std::string>& names, int selected, bool enabled) override;
    void showProgress(bool visible) override;
    void setProgress(int percent) override;
    void repaintOperatingData() override;
    std::optional<std::string> chooseFirmwareFile(const std::string& startFolder) override;
    std::optional<std::u16string> askPassword() override;

private:
    void record(std::string text);
};

} // namespace zelvano::test
