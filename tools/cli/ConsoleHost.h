#pragma once

#include "ExitCodes.h"
#include "ProgressOutput.h"
#include "service/ServiceHost.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace zelvano::cli {

// What the core's questions and dialogs get from the command line instead of a person.
struct HostAnswers {
    // OK to every question; without it each question is printed and answered with Cancel.
    bool assumeYes = false;
    // The person at the terminal answers a question the --yes did not; empty when nobody can.
    std::function<bool()> confirm;
    // What the file dialog "chooses".
    std::optional<std::string> firmwareFile;
    // The password dialog; nothing when no password can be had.
    std::function<std::optional<std::u16string>()> password;
    // The question has been put once for several drives already: answer it without a word.
    bool askedBefore = false;
    // When set, status texts and the progress bar go here instead of the error stream.
    ProgressView* progressView = nullptr;
    // When set, notices go here instead of the error stream (several drives say them once).
    std::function<void(const std::string& text)> notice;
};

// How the console shows what is no failure.
struct ConsoleStyle {
    // The progress bar is redrawn in place only on a terminal.
    bool errIsTerminal = false;
    // Only failures, and the questions that decline, are shown.
    bool quiet = false;
};

// The window of the core on a console: boxes, questions and status texts go to the error stream in
// the system's own words, the progress bar is drawn there too. The kind of the first failure box
// decides the exit code. There is no window, so captions, enabled states and the port list are not shown.
// Said once when a stop request arrives while an update erases and rewrites the drive's flash.
inline constexpr const char* kUninterruptibleNotice =
    "Das Firmware-Update kann jetzt nicht abgebrochen werden und wird zu Ende geführt.";

class ConsoleHost final : public ServiceHost {
public:
    ConsoleHost(std::ostream& err, HostAnswers answers, ConsoleStyle style = {});

    void showFailure(const Failure& failure) override;
    void showMessage(const std::string& text) override;
    bool askOkCancel(const std::string& text) override;
    void setConnectCaption(const std::string&) override {}
    void setConnectEnabled(bool) override {}
    void setStatusText(const std::string& text) override;
    void enableDriveControls(bool) override {}
    void showVentilation(bool on) override { m_ventilating = on; }
    void setPortList(const std::vector<std::string>& names, int, bool) override { m_noPorts = names.empty(); }
    void showProgress(bool visible) override;
    void setProgress(int percent) override;
    void repaintOperatingData() override {}
    void showSearchAttempt(int attempt, int attempts) override;
    std::optional<std::string> chooseFirmwareFile(const std::string& startFolder) override;
    std::optional<std::u16string> askPassword() override;
    // A line of its own on the error stream that is no failure.
    void showNotice(const std::string& text);
    // Said under a time-out when the drive was then found answering in its bootloader.
    void showBootloaderHint();
    // Said under "COM-Port Fehler" when the port list is empty: which devices there are and how to
    // name one.
    // Made only when it is shown: it lists the system's devices.
    void setNoPortHint(std::function<std::string()> hint) { m_noPortHint = std::move(hint); }

    // The class of the first failure box shown, if any.
    [[nodiscard]] std::optional<ExitCode> failure() const;
    // The first failure box shown, if any.
    [[nodiscard]] const std::optional<Failure>& firstFailure() const { return m_firstFailure; }
    [[nodiscard]] bool questionDeclined() const { return m_declined; }
    [[nodiscard]] bool passwordMissing() const { return m_passwordMissing; }
    // The status-bar ventilation indicator.
    [[nodiscard]] bool ventilating() const { return m_ventilating; }

private:
    std::ostream& m_err;
    HostAnswers m_answers;
    ConsoleStyle m_style;
    ConsoleProgress m_console;
    ProgressOutput m_progress;
    std::optional<Failure> m_firstFailure;
    std::string m_status;
    std::function<std::string()> m_noPortHint;
    bool m_noPorts = false;
    bool m_declined = false;
    bool m_passwordMissing = false;
    bool m_ventilating = false;
};

} // namespace zelvano::cli
