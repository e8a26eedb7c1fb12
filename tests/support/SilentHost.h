#pragma once

#include "service/ServiceHost.h"

namespace zelvano::test {

// A window that shows nothing and cancels every question and dialog. Stand-ins derive from it and
// override only what they count.
class SilentHost : public ServiceHost {
public:
    void showFailure(const Failure&) override {}
    void showMessage(const std::string&) override {}
    bool askOkCancel(const std::string&) override { return false; }
    void setConnectCaption(const std::string&) override {}
    void setConnectEnabled(bool) override {}
    void setStatusText(const std::string&) override {}
    void enableDriveControls(bool) override {}
    void showVentilation(bool) override {}
    void setPortList(const std::vector<std::string>&, int, bool) override {}
    void showProgress(bool) override {}
    void setProgress(int) override {}
    void repaintOperatingData() override {}
    std::optional<std::string> chooseFirmwareFile(const std::string&) override { return std::nullopt; }
    std::optional<std::u16string> askPassword() override { return std::nullopt; }
};

} // namespace zelvano::test
