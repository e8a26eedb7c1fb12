#include "DriveBoard.h"

#include "TextFormat.h"

#include <algorithm>

namespace zelvano::cli {
namespace {

// Longer lines would wrap on a narrow terminal and the redraw would climb too few lines.
constexpr std::size_t kLongestLine = 79;
constexpr const char* kClearLine = "\r\x1b[2K";

// Cut to at most count characters of UTF-8 text, never inside a character.
std::string cutToCharacters(const std::string& text, std::size_t count)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool startsCharacter = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (startsCharacter && ++characters > count) {
            return text.substr(0, i);
        }
    }
    return text;
}

std::string cursorUp(std::size_t lines)
{
    return "\x1b[" + std::to_string(lines) + "A";
}

std::string cursorDown(std::size_t lines)
{
    return "\x1b[" + std::to_string(lines) + "B";
}

} // namespace

DriveBoard::DriveBoard(std::ostream& err, bool inPlace, std::vector<Drive> drives, bool quiet)
    : m_err(err), m_inPlace(inPlace && !quiet), m_drives(std::move(drives)), m_quiet(quiet),
      m_lines(m_drives.size())
{
}

void DriveBoard::start()
{
    const std::lock_guard lock(m_writing);
    m_started = true;
    if (m_inPlace) {
        drawAll();
    }
}

void DriveBoard::setPhase(std::size_t drive, const std::string& phase, std::optional<int> percent)
{
    const std::lock_guard lock(m_writing);
    Line& line = m_lines.at(drive);
    if (m_quiet || (line.phase == phase && line.percent == percent)) {
        return;
    }
    line.phase = phase;
    line.percent = percent;
    if (!m_inPlace) {
        m_err << lineText(drive) << '\n' << std::flush;
        return;
    }
    redraw(drive);
}

void DriveBoard::message(std::size_t drive, const std::string& text)
{
    const std::lock_guard lock(m_writing);
    printAbove(label(drive) + ": " + text);
}

void DriveBoard::notice(const std::string& text)
{
    const std::lock_guard lock(m_writing);
    if (std::find(m_notices.begin(), m_notices.end(), text) != m_notices.end()) {
        return;
    }
    m_notices.push_back(text);
    printAbove(text);
}

void DriveBoard::printAbove(const std::string& line)
{
    if (!m_inPlace || !m_started) {
        m_err << line << '\n' << std::flush;
        return;
    }
    // The line takes the place of the first drive line; the drive lines move one down.
    m_err << cursorUp(m_drives.size()) << kClearLine << line << '\n';
    drawAll();
}

std::string DriveBoard::label(std::size_t drive) const
{
    const Drive& d = m_drives.at(drive);
    return plainText(d.device) + (d.serialNumber.empty() ? "" : " " + plainText(d.serialNumber));
}

std::string DriveBoard::lineText(std::size_t drive) const
{
    const Line& line = m_lines.at(drive);
    std::string text = label(drive) + ": " + line.phase;
    if (line.percent) {
        text += " " + std::to_string(*line.percent) + " %";
    }
    return text;
}

// The cursor rests at the start of the line below the drive lines.
void DriveBoard::redraw(std::size_t drive)
{
    if (!m_started) {
        return;
    }
    const std::size_t up = m_drives.size() - drive;
    m_err << cursorUp(up) << kClearLine << cutToCharacters(lineText(drive), kLongestLine) << cursorDown(up)
          << '\r' << std::flush;
}

void DriveBoard::drawAll()
{
    for (std::size_t drive = 0; drive < m_drives.size(); ++drive) {
        m_err << kClearLine << cutToCharacters(lineText(drive), kLongestLine) << '\n';
    }
    m_err << std::flush;
}

DriveLineStream::DriveLineStream(DriveBoard& board, std::size_t drive)
    : std::ostream(&m_buffer), m_buffer(board, drive)
{
}

DriveLineStream::~DriveLineStream()
{
    m_buffer.flushLine();
}

void DriveLineStream::Buffer::flushLine()
{
    if (!m_line.empty()) {
        m_board.message(m_drive, m_line);
        m_line.clear();
    }
}

DriveLineStream::Buffer::int_type DriveLineStream::Buffer::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    const char ch = traits_type::to_char_type(c);
    if (ch == '\n') {
        flushLine();
    } else if (ch != '\r') {
        m_line += ch;
    }
    return c;
}

} // namespace zelvano::cli
