#pragma once

#include <ostream>
#include <string>

namespace zelvano::cli {

// The progress bar of the status bar on the error stream. On a terminal it is one line redrawn in
// place; elsewhere (a log file, a pipe) it is one plain line per phase and per 10 %. A phase that
// ends (the status moves on) while the bar is shown has run to its end, so the bar reaches 100 %
// first.
class ProgressOutput {
public:
    static constexpr int kBarWidth = 40;
    static constexpr int kPlainStep = 10;

    ProgressOutput(std::ostream& err, bool onTerminal) : m_err(err), m_onTerminal(onTerminal) {}

    void show(bool visible);
    void set(int percent);
    // The status text that the bar line carries; completes the bar of the phase before.
    void phase(const std::string& status);
    // Ends a half-drawn bar line before other output.
    void endLine();

private:
    void draw();

    std::ostream& m_err;
    bool m_onTerminal;
    bool m_visible = false;
    bool m_lineOpen = false;
    int m_percent = -1;
    int m_lastPlain = -1;
    std::string m_status;
};

} // namespace zelvano::cli
