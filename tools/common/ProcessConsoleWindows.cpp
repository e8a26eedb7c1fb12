#include "ProcessConsole.h"

#include "QueuedWriter.h"
#include "link/win/WideText.h"

#include <windows.h>

#include <shellapi.h>

#include <iostream>
#include <memory>
#include <optional>

namespace zelvano::tools {
namespace {

bool isConsole(DWORD standardHandle)
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(standardHandle), &mode) != 0;
}

// A console takes UTF-16 whatever its code page; a byte stream in UTF-8 would be shown in that
// code page ("Ã¼" for "ü").
void writeToConsole(HANDLE console, const std::string& utf8)
{
    const std::wstring wide = win::widen(utf8);
    for (std::size_t at = 0; at < wide.size();) {
        DWORD written = 0;
        const auto count = static_cast<DWORD>(wide.size() - at);
        if (WriteConsoleW(console, wide.data() + at, count, &written, nullptr) == 0 || written == 0) {
            return;
        }
        at += written;
    }
}

// Standard output and error on a console go through one queue, so the program never waits for
// the console (a selection with the mouse holds its output until it ends) and their lines keep
// their order. Streams that are redirected stay as they are: UTF-8 bytes with CR LF line ends.
class ConsoleStreams {
public:
    ConsoleStreams()
        : m_writer([](int channel, const std::string& text) {
              writeToConsole(GetStdHandle(static_cast<DWORD>(channel)), text);
          })
    {
        attach(STD_OUTPUT_HANDLE, std::cout, m_out);
        attach(STD_ERROR_HANDLE, std::cerr, m_err);
    }
    ~ConsoleStreams()
    {
        detach(std::cout, m_out);
        detach(std::cerr, m_err);
    }
    ConsoleStreams(const ConsoleStreams&) = delete;
    ConsoleStreams& operator=(const ConsoleStreams&) = delete;

private:
    struct Queued {
        std::unique_ptr<QueuedStreamBuffer> buffer;
        std::streambuf* before = nullptr;
    };

    void attach(DWORD standardHandle, std::ostream& stream, Queued& queued)
    {
        if (!isConsole(standardHandle)) {
            return;
        }
        stream.flush();
        queued.buffer = std::make_unique<QueuedStreamBuffer>(m_writer, static_cast<int>(standardHandle));
        queued.before = stream.rdbuf(queued.buffer.get());
    }

    static void detach(std::ostream& stream, Queued& queued)
    {
        if (!queued.buffer) {
            return;
        }
        stream.flush();
        stream.rdbuf(queued.before);
        queued.buffer.reset();
    }

    QueuedWriter m_writer;
    Queued m_out;
    Queued m_err;
};

} // namespace

std::vector<std::string> programArguments(int, char*[])
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide != nullptr && i < count; ++i) {
        arguments.push_back(win::narrow(wide[i]));
    }
    LocalFree(wide);
    return arguments;
}

void useUtf8Console()
{
    // For what is written past the streams (the C runtime's own messages).
    (void)SetConsoleOutputCP(CP_UTF8);
    static ConsoleStreams streams;
}

bool inputIsTerminal()
{
    return isConsole(STD_INPUT_HANDLE);
}

bool errorIsTerminal()
{
    return isConsole(STD_ERROR_HANDLE);
}

} // namespace zelvano::tools
