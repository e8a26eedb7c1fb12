#pragma once

#include "service/ServiceHost.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zelvano::test {

// A whole front end that records every call in order as a readable line, with what the probes report
// at that moment (whether a poll may start, whether the port is open), so the order of steps around a
// box shows. Questions, the file dialog and the password dialog take the next scripted answer, and
// the host keeps the state a real window would show afterwards.
//
// Lines: "message TEXT" or "message TEXT / DETAIL", "ask TEXT", "caption TEXT",
// "connect enabled 0|1", "status TEXT", "controls 0|1", "ventilation 0|1",
// "ports NAME,NAME selected=I enabled=0|1", "progress shown 0|1", "progress N", "repaint",
// "choose file", "password".
class RecordingHost final : public ServiceHost {
public:
    struct Call {
        std::string text;
        bool pollAllowed;
        bool portOpen;
        bool operator==(const Call&) const = default;
    };

    std::function<bool()> pollProbe = [] { return false; };
    std::function<bool()> portOpenProbe = [] { return false; };
    std::vector<Call> calls;

    // The answers, taken in order; when a script runs out the question answers OK and the file and
    // password dialogs are cancelled. No value means cancel.
    std::deque<bool> okCancelAnswers;
    std::deque<std::optional<std::string>> firmwareFiles;
    std::deque<std::optional<std::u16string>> passwords;

    // What the window shows: as a fresh, disconnected main dialog shows it until told otherwise.
    std::string caption = "Verbinden";
    std::string status;
    bool connectEnabled = true;
    bool driveControlsEnabled = false;
    bool progressVisible = false;
    // The folder the last file dialog started in.
    std::string startFolder;
    // Every message box's text and every status text, in order.
    std::vector<std::string> messages;
    // The kind of every failure box, in order.
    std::vector<FailureKind> failures;
    std::vector<std::string> statusTexts;

    [[nodiscard]] std::vector<std::string> texts() const;
    // The progress percentages reported while pane 0 showed statusText.
    [[nodiscard]] std::vector<int> progressDuring(const std::string& statusText) const;
    // The line setPortList records for these arguments.
    [[nodiscard]] static std::string portsLine(const std::vector<std::string>& names, int selected,
                                               bool enabled);

    void showFailure(const Failure& failure) override;
    void showMessage(const std::string& text) override;
    bool askOkCancel(const std::string& text) override;
    void setConnectCaption(const std::string& text) override;
    void setConnectEnabled(bool on) override;
    void setStatusText(const std::string& text) override;
    void enableDriveControls(bool on) override;
    void showVentilation(bool on) override;
    void setPortList(const std::vector<std::string>& names, int selected, bool enabled) override;
    void showProgress(bool visible) override;
    void setProgress(int percent) override;
    void repaintOperatingData() override;
    std::optional<std::string> chooseFirmwareFile(const std::string& folder) override;
    std::optional<std::u16string> askPassword() override;

private:
    void record(std::string text);
};

} // namespace zelvano::test
