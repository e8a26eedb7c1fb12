#include "RunLog.h"

#include "link/win/WideText.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

namespace zelvano::cli {
namespace {

// The whole file, for the lock each line is written under.
constexpr DWORD kWholeFile = MAXDWORD;

} // namespace

// Opened with the right to append only (reading is for the lock): every write goes to the file's
// end. Finding the end and writing there are one step only under a lock, which every process that
// appends takes too, so each line is written under an exclusive lock of the whole file.
std::optional<RunLog> RunLog::open(const std::string& path, std::string& reason)
{
    const HANDLE file =
        CreateFileW(win::widen(path).c_str(), FILE_APPEND_DATA | FILE_READ_DATA,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        reason = win::systemErrorText(GetLastError());
        return std::nullopt;
    }
    const int descriptor =
        _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_APPEND | _O_WRONLY | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(file);
        reason = "die Protokolldatei lässt sich nicht halten";
        return std::nullopt;
    }
    return RunLog(descriptor);
}

RunLog::~RunLog()
{
    if (m_descriptor >= 0) {
        _close(m_descriptor);
    }
}

bool RunLog::append(const RunOperation& operation, const DriveReport& report,
                    std::chrono::system_clock::time_point when, std::string& reason)
{
    const std::string text = line(operation, report, when);
    const std::lock_guard lock(m_writing);
    const auto file = reinterpret_cast<HANDLE>(_get_osfhandle(m_descriptor));
    OVERLAPPED whole{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, kWholeFile, kWholeFile, &whole)) {
        reason = win::systemErrorText(GetLastError());
        return false;
    }
    DWORD written = 0;
    const bool wrote = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
    const DWORD error = GetLastError();
    UnlockFileEx(file, 0, kWholeFile, kWholeFile, &whole);
    if (wrote && written == text.size()) {
        return true;
    }
    reason = wrote ? "die Zeile wurde nur zum Teil geschrieben" : win::systemErrorText(error);
    return false;
}

} // namespace zelvano::cli
