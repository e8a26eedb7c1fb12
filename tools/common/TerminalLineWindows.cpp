#include "TerminalLine.h"

#include "link/win/WideText.h"

#include <windows.h>

#include <io.h>

namespace zelvano::tools {
namespace {

// How often a wait for a key press looks at the stop request.
constexpr DWORD kStopCheckMs = 50;

enum class Got { Char, End, Waiting };

// One character typed at the console. A console signals input for every key event, so a wait
// that ends does not promise a character: the read then blocks until the line is entered, and a
// Ctrl-C ends it early.
Got readConsoleChar(HANDLE input, wchar_t& typed)
{
    if (WaitForSingleObject(input, kStopCheckMs) != WAIT_OBJECT_0) {
        return Got::Waiting;
    }
    DWORD read = 0;
    if (!ReadConsoleW(input, &typed, 1, &read, nullptr)) {
        return GetLastError() == ERROR_OPERATION_ABORTED ? Got::Waiting : Got::End;
    }
    return read == 1 ? Got::Char : Got::Waiting;
}

// One byte from a pipe or a file; a pipe is looked at first so the wait can be stopped.
Got readByte(HANDLE input, char& byte)
{
    if (GetFileType(input) == FILE_TYPE_PIPE) {
        DWORD available = 0;
        if (!PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr)) {
            return Got::End;
        }
        if (available == 0) {
            Sleep(kStopCheckMs);
            return Got::Waiting;
        }
    }
    DWORD read = 0;
    if (!ReadFile(input, &byte, 1, &read, nullptr) || read == 0) {
        return Got::End;
    }
    return Got::Char;
}

// Lines end in CR LF on Windows; the CR is no part of the line.
std::string withoutCarriageReturn(std::string line)
{
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

} // namespace

std::optional<std::string> readLineUnlessStopped(int fd, const CancelToken& stop)
{
    const auto input = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode = 0;
    const bool console = GetConsoleMode(input, &mode) != 0;
    std::wstring typed;
    std::string bytes;
    for (;;) {
        if (stop.cancelled()) {
            return std::nullopt;
        }
        wchar_t character = 0;
        char byte = 0;
        const Got got = console ? readConsoleChar(input, character) : readByte(input, byte);
        if (got == Got::Waiting) {
            continue;
        }
        if (got == Got::End) {
            if (typed.empty() && bytes.empty()) {
                return std::nullopt;
            }
            break;
        }
        if ((console ? character == L'\n' : byte == '\n')) {
            break;
        }
        if (console) {
            typed += character;
        } else {
            bytes += byte;
        }
    }
    return withoutCarriageReturn(console ? win::narrow(typed) : bytes);
}

} // namespace zelvano::tools
