#include "tools/common/QueuedWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <ostream>
#include <semaphore>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zelvano::tools {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

// A console that a selection holds: every write waits until it is let go.
class HeldSink {
public:
    QueuedWriter::Sink sink()
    {
        return [this](int channel, const std::string& text) {
            m_free.acquire();
            const std::lock_guard lock(m_mutex);
            m_writes.emplace_back(channel, text);
        };
    }
    void letGo(std::ptrdiff_t writes) { m_free.release(writes); }
    std::vector<std::pair<int, std::string>> writes()
    {
        const std::lock_guard lock(m_mutex);
        return m_writes;
    }

private:
    std::counting_semaphore<1000> m_free{0};
    std::mutex m_mutex;
    std::vector<std::pair<int, std::string>> m_writes;
};

TEST(QueuedWriter, AHeldConsoleCostsTheWriterNoTimeAndGetsEverythingInOrder)
{
    HeldSink console;
    QueuedWriter writer(console.sink());
    std::ostream err(nullptr);
    QueuedStreamBuffer errBuffer(writer, 2);
    err.rdbuf(&errBuffer);
    std::ostream out(nullptr);
    QueuedStreamBuffer outBuffer(writer, 1);
    out.rdbuf(&outBuffer);

    const auto before = steady_clock::now();
    for (int percent = 0; percent <= 100; ++percent) {
        err << "\r[" << percent << " %] Firmware wird übertragen" << std::flush;
    }
    out << "V21\n" << std::flush;
    err << "\nfertig\n" << std::flush;
    EXPECT_LT(steady_clock::now() - before, 200ms) << "the writer waited for the console";
    EXPECT_FALSE(writer.drain(50ms)) << "nothing can be written while the console is held";

    console.letGo(1000);
    ASSERT_TRUE(writer.drain(2s));
    std::string errText;
    std::string outText;
    std::vector<int> channels;
    for (const auto& [channel, text] : console.writes()) {
        (channel == 1 ? outText : errText) += text;
        if (channels.empty() || channels.back() != channel) {
            channels.push_back(channel);
        }
    }
    EXPECT_EQ(outText, "V21\n");
    EXPECT_TRUE(errText.starts_with("\r[0 %] Firmware wird übertragen\r[1 %]")) << errText;
    EXPECT_TRUE(errText.ends_with("\r[100 %] Firmware wird übertragen\nfertig\n")) << errText;
    EXPECT_EQ(channels, (std::vector<int>{2, 1, 2})) << "the streams' lines keep their order between them";
}

TEST(QueuedWriter, AConsoleHeldPastTheEndDoesNotHoldTheProgram)
{
    HeldSink console;
    const auto before = steady_clock::now();
    {
        QueuedWriter writer(console.sink());
        writer.write(2, "Status: Firmware wird übertragen\n");
    }
    EXPECT_LT(steady_clock::now() - before, QueuedWriter::kDrainBound + 1s);
    // The writer's thread outlived it and still writes, once the console lets go.
    console.letGo(1);
    const auto letGo = steady_clock::now();
    while (console.writes().empty() && steady_clock::now() - letGo < 2s) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(console.writes().size(), 1u);
}

TEST(QueuedStreamBuffer, HandsOnWholeUtf8SequencesOnly)
{
    std::vector<std::string> written;
    {
        QueuedWriter writer([&written](int, const std::string& text) { written.push_back(text); });
        {
            QueuedStreamBuffer buffer(writer, 1);
            std::ostream stream(&buffer);
            // "ü" is C3 BC, "€" E2 82 AC, "𝄞" F0 9D 84 9E: each cut after its first byte.
            stream << "Gr\xC3" << std::flush;
            stream << "\xBC\xC3\x9F"
                   << "e \xE2\x82" << std::flush;
            stream << "\xAC \xF0\x9D\x84" << std::flush;
            stream << "\x9E" << std::flush;
            ASSERT_TRUE(writer.drain(2s));
        }
        ASSERT_TRUE(writer.drain(2s));
    }
    std::string all;
    for (const std::string& text : written) {
        EXPECT_EQ(wholeUtf8Prefix(text), text.size()) << "a cut sequence was handed on";
        all += text;
    }
    EXPECT_EQ(all, "Gr\xC3\xBC\xC3\x9F"
                   "e \xE2\x82\xAC \xF0\x9D\x84\x9E");
}

TEST(WholeUtf8Prefix, EndsBeforeACutSequenceAndNowhereElse)
{
    EXPECT_EQ(wholeUtf8Prefix(""), 0u);
    EXPECT_EQ(wholeUtf8Prefix("abc"), 3u);
    EXPECT_EQ(wholeUtf8Prefix("a\xC3\xBC"), 3u);
    EXPECT_EQ(wholeUtf8Prefix("a\xC3"), 1u);
    EXPECT_EQ(wholeUtf8Prefix("a\xE2\x82"), 1u);
    EXPECT_EQ(wholeUtf8Prefix("a\xF0\x9D\x84"), 1u);
    EXPECT_EQ(wholeUtf8Prefix("a\xF0\x9D\x84\x9E"), 5u);
}

} // namespace
} // namespace zelvano::tools
