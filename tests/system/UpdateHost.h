#pragma once

#include "link/ServiceHost.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace zelvano::test {

// A window stand-in for the firmware update: answers the file dialog, the password dialog and the
// question from a script (cancel when the script is empty), records every call in order as text
// ("message TEXT", "status TEXT", "caption TEXT", "connect enabled 1", ...) and keeps the state a
// real window would show afterwards.
class UpdateHost final : public ServiceHost {
public:
    struct ProgressStep {
        std::string status; // pane 0 when the step was reported
        int percent;
    };

    std::deque<std::optional<std::string>> files;
    std::deque<std::optional<std::u16string>> passwords;
    std::deque<bool> questionAnswers;

    std::vector<std::string> calls;
    std::vector<std::string> messages;
    std::vector<std::string> statusTexts;
    std::vector<ProgressStep> progress;
    std::string startFolder;

    // The window's state: as a fresh, disconnected main dialog shows it until told otherwise.
    std::string caption = "Verbinden";
    std::string status;
    bool connectEnabled = true;
    bool driveControlsEnabled = false;
    bool progressVisible = false;

    // The progress percentages reported while pane 0 showed statusText.
    [[nodiscard]] std::vector<int> progressDuring(const std::string& statusText) const;

    void showMessage(const std::string& text, const std::string& detail) override;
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
};

} // namespace zelvano::test
