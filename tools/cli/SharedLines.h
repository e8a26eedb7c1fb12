#pragma once

#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>

namespace zelvano::cli {

// A stream of one writer among several threads that share a target stream: each whole line goes
// to the target at once under the shared lock, so no line lands inside another.
class SharedLines final : public std::ostream {
public:
    SharedLines(std::ostream& target, std::mutex& writing);
    ~SharedLines() override;

private:
    class Buffer final : public std::streambuf {
    public:
        Buffer(std::ostream& target, std::mutex& writing) : m_target(target), m_writing(writing) {}
        void flushLine();

    protected:
        int_type overflow(int_type c) override;

    private:
        std::ostream& m_target;
        std::mutex& m_writing;
        std::string m_line;
    };

    Buffer m_buffer;
};

} // namespace zelvano::cli
