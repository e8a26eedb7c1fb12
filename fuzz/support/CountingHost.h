#pragma once

#include "link/ServiceHost.h"

#include <functional>
#include <string>

namespace zelvano::fuzz {

// A window that shows nothing: it answers every question with cancel and keeps only what a fuzz
// target checks, the message boxes and whether the program still counted itself connected while
// one was open.
class CountingHost final : public ServiceHost {
public:
    void showMessage(const std::string& text, const std::string& = {}) override
    {
        ++messages;
        lastMessage = text;
        connectedDuringMessage = connectedDuringMessage || (connectedProbe && connectedProbe());
    }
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

    int messages = 0;
    std::string lastMessage;
    // Asked while a box is shown; a poller started from the box's loop would see this.
    std::function<bool()> connectedProbe;
    bool connectedDuringMessage = false;
};

} // namespace zelvano::fuzz
