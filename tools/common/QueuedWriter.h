#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <streambuf>
#include <string>

namespace zelvano::tools {

// Hands text to a slow or blocking sink (a console, which a selection with the mouse holds still)
// on a thread of its own, so that the writer never waits for it: a program on the line loses no
// time to its output. The text reaches the sink in the order it was written, over all of its
// channels (standard output and error on one console).
class QueuedWriter {
public:
    using Sink = std::function<void(int channel, const std::string& text)>;

    explicit QueuedWriter(Sink sink);
    // Waits until the queue is written, at most kDrainBound; a sink still held then keeps its
    // thread, and the process ends without waiting for it.
    ~QueuedWriter();
    QueuedWriter(const QueuedWriter&) = delete;
    QueuedWriter& operator=(const QueuedWriter&) = delete;

    static constexpr std::chrono::seconds kDrainBound{5};

    // Queues the text for the channel and returns at once.
    void write(int channel, std::string text);
    // Until everything queued so far is written, at most bound; whether it was.
    bool drain(std::chrono::milliseconds bound);

    // Shared with the writing thread, which may outlive the writer.
    struct State;

private:
    std::shared_ptr<State> m_state;
};

// A stream buffer that passes what a stream writes to a QueuedWriter at each flush, whole UTF-8
// sequences only (a sink that converts the text never sees half a character).
class QueuedStreamBuffer final : public std::streambuf {
public:
    QueuedStreamBuffer(QueuedWriter& writer, int channel) : m_writer(writer), m_channel(channel) {}
    // What is left, a cut sequence too, goes as it is.
    ~QueuedStreamBuffer() override;
    QueuedStreamBuffer(const QueuedStreamBuffer&) = delete;
    QueuedStreamBuffer& operator=(const QueuedStreamBuffer&) = delete;

protected:
    int_type overflow(int_type character) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    QueuedWriter& m_writer;
    int m_channel;
    std::string m_pending;
};

// The length of text's longest prefix that does not end inside a UTF-8 sequence.
[[nodiscard]] std::size_t wholeUtf8Prefix(const std::string& text);

} // namespace zelvano::tools
