#pragma once

#include <ostream>
#include <string>

namespace zelvano::cli {

// Where the progress of one job is shown: the console's status lines and bar, or one drive's line
// among several.
class ProgressView {
public:
    virtual ~ProgressView() = default;
    // A new phase begins with this status text.
    virtual void phase(const std::string& status) = 0;
    // The bar of the phase stands at percent.
    virtual void bar(const std::string& status, int percent) = 0;
    // The bar is gone; the phase's status stays.
    virtual void barHidden(const std::string& status) = 0;
    // Ends a half-drawn line before other output.
    virtual void endLine() = 0;
};

// The status texts and the progress bar of the status bar, shown on a view. Redrawn in place (a
// terminal) every percent is shown; elsewhere (a log file, a pipe) one line per phase and per
// 10 %. A phase that ends (the status moves on) while the bar is shown has run to its end, so the
// bar reaches 100 % first.
class ProgressOutput {
public:
    static constexpr int kPlainStep = 10;

    ProgressOutput(ProgressView& view, bool inPlace) : m_view(view), m_inPlace(inPlace) {}

    void show(bool visible);
    void set(int percent);
    void phase(const std::string& status);
    void endLine() { m_view.endLine(); }

private:
    ProgressView& m_view;
    bool m_inPlace;
    bool m_visible = false;
    int m_percent = -1;
    int m_lastPlain = -1;
    std::string m_status;
};

// The view of one job on the error stream: a line "Status: TEXT" per phase, and a bar that is
// redrawn in place on a terminal and a plain line elsewhere.
class ConsoleProgress final : public ProgressView {
public:
    static constexpr int kBarWidth = 40;

    ConsoleProgress(std::ostream& err, bool onTerminal) : m_err(err), m_onTerminal(onTerminal) {}

    void phase(const std::string& status) override;
    void bar(const std::string& status, int percent) override;
    void barHidden(const std::string&) override { endLine(); }
    void endLine() override;

private:
    std::ostream& m_err;
    bool m_onTerminal;
    bool m_lineOpen = false;
};

} // namespace zelvano::cli
