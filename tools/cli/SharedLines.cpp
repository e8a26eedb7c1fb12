/*
 * Collects characters until a newline, then passes the line to the target under the shared lock.
 * The buffer sets up no put area, so each character written arrives in overflow.
 */
#include "SharedLines.h"

namespace zelvano::cli {

SharedLines::SharedLines(std::ostream& target, std::mutex& writing)
    : std::ostream(&m_buffer), m_buffer(target, writing)
{
}

SharedLines::~SharedLines()
{
    // Sends a last line that has no newline.
    m_buffer.flushLine();
}

void SharedLines::Buffer::flushLine()
{
    if (m_line.empty()) {
        return;
    }
    const std::lock_guard lock(m_writing);
    m_target << m_line << std::flush;
    m_line.clear();
}

SharedLines::Buffer::int_type SharedLines::Buffer::overflow(int_type c)
{
    // No character to store; not_eof returns a value that signals success.
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    m_line += traits_type::to_char_type(c);
    if (traits_type::to_char_type(c) == '\n') {
        flushLine();
    }
    return c;
}

} // namespace zelvano::cli
