#pragma once

#include "ProgressOutput.h"

#include <cstddef>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zelvano::cli {

// The one writer of the error stream while several drives run: every drive's messages and its
// progress line go through it, one whole line at a time, so no drive's output lands inside
// another's. On a terminal each drive has one line (device, serial number, phase, percent) that is
// redrawn in place, with messages printed above the lines; elsewhere every change of a drive's
// line and every message is a plain line of its own. Quiet, there are only the messages.
class DriveBoard {
public:
    struct Drive {
        std::string device;
        std::string serialNumber;
    };

    DriveBoard(std::ostream& err, bool inPlace, std::vector<Drive> drives, bool quiet = false);

    // Draws the drive lines; nothing is drawn in place before.
    void start();
    void setPhase(std::size_t drive, const std::string& phase, std::optional<int> percent);
    void message(std::size_t drive, const std::string& text);
    // A line for all drives, said once however many drives say it.
    void notice(const std::string& text);

private:
    struct Line {
        std::string phase;
        std::optional<int> percent;
    };

    [[nodiscard]] std::string label(std::size_t drive) const;
    [[nodiscard]] std::string lineText(std::size_t drive) const;
    void redraw(std::size_t drive);
    void drawAll();
    void printAbove(const std::string& line);

    std::ostream& m_err;
    const bool m_inPlace;
    const std::vector<Drive> m_drives;
    const bool m_quiet;
    std::vector<Line> m_lines;
    std::vector<std::string> m_notices;
    bool m_started = false;
    std::mutex m_writing;
};

// One drive's progress (the rule of ProgressOutput) on its line of the board.
class DriveLineProgress final : public ProgressView {
public:
    DriveLineProgress(DriveBoard& board, std::size_t drive) : m_board(board), m_drive(drive) {}

    void phase(const std::string& status) override { m_board.setPhase(m_drive, status, std::nullopt); }
    void bar(const std::string& status, int percent) override { m_board.setPhase(m_drive, status, percent); }
    void barHidden(const std::string& status) override { m_board.setPhase(m_drive, status, std::nullopt); }
    void endLine() override {}

private:
    DriveBoard& m_board;
    std::size_t m_drive;
};

// A stream that hands each whole line written to it to one drive's messages on the board.
class DriveLineStream final : public std::ostream {
public:
    DriveLineStream(DriveBoard& board, std::size_t drive);
    ~DriveLineStream() override;

private:
    class Buffer final : public std::streambuf {
    public:
        Buffer(DriveBoard& board, std::size_t drive) : m_board(board), m_drive(drive) {}
        void flushLine();

    protected:
        int_type overflow(int_type c) override;

    private:
        DriveBoard& m_board;
        std::size_t m_drive;
        std::string m_line;
    };

    Buffer m_buffer;
};

} // namespace zelvano::cli
