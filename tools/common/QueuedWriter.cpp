#include "QueuedWriter.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace zelvano::tools {

struct QueuedWriter::State {
    explicit State(Sink s) : sink(std::move(s)) {}

    Sink sink;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::pair<int, std::string>> queue;
    bool writing = false;
    bool ending = false;
};

namespace {

void writeQueue(const std::shared_ptr<QueuedWriter::State>& state);

} // namespace

QueuedWriter::QueuedWriter(Sink sink) : m_state(std::make_shared<State>(std::move(sink)))
{
    std::thread([state = m_state] { writeQueue(state); }).detach();
}

QueuedWriter::~QueuedWriter()
{
    (void)drain(kDrainBound);
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->ending = true;
    }
    m_state->changed.notify_all();
}

void QueuedWriter::write(int channel, std::string text)
{
    if (text.empty()) {
        return;
    }
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->queue.emplace_back(channel, std::move(text));
    }
    m_state->changed.notify_all();
}

bool QueuedWriter::drain(std::chrono::milliseconds bound)
{
    std::unique_lock lock(m_state->mutex);
    return m_state->changed.wait_for(lock, bound,
                                     [this] { return m_state->queue.empty() && !m_state->writing; });
}

namespace {

void writeQueue(const std::shared_ptr<QueuedWriter::State>& state)
{
    std::unique_lock lock(state->mutex);
    for (;;) {
        state->changed.wait(lock, [&] { return state->ending || !state->queue.empty(); });
        if (state->queue.empty()) {
            return;
        }
        // Whatever has come meanwhile for the same channel goes out in one write.
        const int channel = state->queue.front().first;
        std::string text;
        while (!state->queue.empty() && state->queue.front().first == channel) {
            text += state->queue.front().second;
            state->queue.pop_front();
        }
        state->writing = true;
        lock.unlock();
        state->sink(channel, text);
        lock.lock();
        state->writing = false;
        state->changed.notify_all();
    }
}

} // namespace

QueuedStreamBuffer::~QueuedStreamBuffer()
{
    m_writer.write(m_channel, std::move(m_pending));
}

QueuedStreamBuffer::int_type QueuedStreamBuffer::overflow(int_type character)
{
    if (!traits_type::eq_int_type(character, traits_type::eof())) {
        m_pending.push_back(traits_type::to_char_type(character));
    }
    return traits_type::not_eof(character);
}

std::streamsize QueuedStreamBuffer::xsputn(const char* text, std::streamsize count)
{
    m_pending.append(text, static_cast<std::size_t>(count));
    return count;
}

int QueuedStreamBuffer::sync()
{
    const std::size_t whole = wholeUtf8Prefix(m_pending);
    m_writer.write(m_channel, m_pending.substr(0, whole));
    m_pending.erase(0, whole);
    return 0;
}

std::size_t wholeUtf8Prefix(const std::string& text)
{
    constexpr int kLongestSequence = 4;
    // The last lead byte within a sequence's reach from the end, and how long its sequence is.
    for (std::size_t back = 1; back <= text.size() && back <= kLongestSequence; ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80) {
            continue;
        }
        const std::size_t length = (byte & 0x80) == 0      ? 1
                                   : (byte & 0xE0) == 0xC0 ? 2
                                   : (byte & 0xF0) == 0xE0 ? 3
                                                           : 4;
        return length > back ? text.size() - back : text.size();
    }
    return text.size();
}

} // namespace zelvano::tools
