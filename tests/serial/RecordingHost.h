#pragma once

#include "link/ServiceHost.h"

#include <string>
#include <vector>

namespace zelvano::test {

// Records the host calls port selection makes, in order, as readable lines:
// "box TEXT | DETAIL" and "ports NAME,NAME selected=I enabled=0|1".
class RecordingHost final : public ServiceHost {
public:
    void showMessage(const std::string& text, const std::string& detail) override;
    bool askOkCancel(const std::string&) override { return true; }
    void setConnectCaption(const std::string&) override {}
    void setConnectEnabled(bool) override {}
    void setStatusText(const std::string&) override {}
    void enableDriveControls(bool) override {}
    void showVentilation(bool) override {}
    void setPortList(const std::vector<std::string>& names, int selected, bool enabled) override;
    void showProgress(bool) override {}
    void setProgress(int) override {}
    void repaintOperatingData() override {}
    std::optional<std::string> chooseFirmwareFile(const std::string&) override { return std::nullopt; }
    std::optional<std::u16string> askPassword() override { return std::nullopt; }

    // The line setPortList records for these arguments.
    static std::string portsLine(const std::vector<std::string>& names, int selected, bool enabled);

    std::vector<std::string> calls;
};

} // namespace zelvano::test
