#pragma once

#include "ExitCodes.h"
#include "link/ServiceHost.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace zelvano::cli {

// What the core's questions and dialogs get from the command line instead of a person.
struct HostAnswers {
    // OK to every question; without it each question is printed and answered with Cancel.
    bool assumeYes = false;
    // What the file dialog "chooses".
    std::optional<std::string> firmwareFile;
    // The password dialog; nothing when no password can be had.
    std::function<std::optional<std::u16string>()> password;
    // The question has been put once for several drives already: answer it without a word.
    bool askedBefore = false;
    // When set, status texts and the progress bar go here instead of the error stream; percent is
    // nothing while no bar is shown.
    std::function<void(const std::string& status, std::optional<int> percent)> progress;
};

// The window of the core on a console: boxes, questions and status texts go to the error stream in
// the system's own words, the progress bar is drawn there too. The first failure box decides the
// exit code. There is no window, so captions, enabled states and the port list are not shown.
class ConsoleHost final : public ServiceHost {
public:
    static constexpr int kBarWidth = 40;

    ConsoleHost(std::ostream& err, HostAnswers answers);

    void showMessage(const std::string& text, const std::string& detail = {}) override;
    bool askOkCancel(const std::string& text) override;
    void setConnectCaption(const std::string&) override {}
    void setConnectEnabled(bool) override {}
    void setStatusText(const std::string& text) override;
    void enableDriveControls(bool) override {}
    void showVentilation(bool on) override { m_ventilating = on; }
    void setPortList(const std::vector<std::string>&, int, bool) override {}
    void showProgress(bool visible) override;
    void setProgress(int percent) override;
    void repaintOperatingData() override {}
    std::optional<std::string> chooseFirmwareFile(const std::string& startFolder) override;
    std::optional<std::u16string> askPassword() override;

    // The class of the first failure box shown, if any.
    [[nodiscard]] std::optional<ExitCode> failure() const { return m_failure; }
    [[nodiscard]] bool questionDeclined() const { return m_declined; }
    [[nodiscard]] bool passwordMissing() const { return m_passwordMissing; }
    // Whether a box with exactly this text was shown.
    [[nodiscard]] bool shown(const std::string& text) const;
    // Every box text shown, in order.
    [[nodiscard]] const std::vector<std::string>& messages() const { return m_shown; }
    // The status-bar ventilation indicator.
    [[nodiscard]] bool ventilating() const { return m_ventilating; }

private:
    // Ends a half-drawn progress bar line before other output.
    void endBarLine();

    std::ostream& m_err;
    HostAnswers m_answers;
    std::optional<ExitCode> m_failure;
    std::vector<std::string> m_shown;
    std::string m_status;
    bool m_declined = false;
    bool m_passwordMissing = false;
    bool m_ventilating = false;
    bool m_progressVisible = false;
    bool m_barOpen = false;
    int m_percent = -1;
};

} // namespace zelvano::cli
