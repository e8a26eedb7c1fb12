#pragma once

namespace zelvano {

// What the window shows of long work: the progress bar in status-bar pane 1, and the
// operating-data page redrawn before the work blocks the window.
class WorkProgress {
public:
    virtual ~WorkProgress() = default;
    virtual void showProgress(bool visible) = 0;
    virtual void setProgress(int percent) = 0;
    // Redraws the operating-data page at once, if its window exists.
    virtual void repaintOperatingData() = 0;
    // The bootloader search starts its attempt-th info request of attempts; the window's pane
    // says "Bootloader..." throughout, a console gives a sign of life.
    virtual void showSearchAttempt(int attempt, int attempts)
    {
        (void)attempt;
        (void)attempts;
    }
};

} // namespace zelvano
