#pragma once

#include "link/ServiceHost.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zelvano::test {

// A ServiceHost that records every call in order as a readable line, with what the probes report
// at that moment (the connected flag, whether the port is open), so the order of steps around a
// box shows. Questions, the file dialog and the password dialog give the scripted answers.
//
// Lines: "message TEXT" or "message TEXT / DETAIL", "ask TEXT", "caption TEXT",
// "connect enabled 0|1", "status TEXT", "controls 0|1", "ventilation 0|1",
// "ports NAME,NAME selected=I enabled=0|1", "progress shown 0|1", "progress N", "repaint",
// "choose file FOLDER", "password".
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

    // What askOkCancel, chooseFirmwareFile and askPassword answer; no value means cancel.
    bool okCancelAnswer = true;
    std::optional<std::string> firmwareFileAnswer;
    std::optional<std::u16string> passwordAnswer;

    [[nodiscard]] std::vector<std::string> texts() const;
    // The line setPortList records for these arguments.
    [[nodiscard]] static std::string portsLine(const std::vector<std::string>& names, int selected,
                                               bool enabled);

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
