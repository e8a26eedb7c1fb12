#include "DrivePauses.h"

#include "link/PortFactory.h"
#include "update/PathText.h"
#include "update/WholeFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <system_error>
#include <thread>

namespace zelvano::cli {
namespace {

constexpr const char* kNotePrefix = "drive-pause-";
// A note is a time stamp; a pause is a fraction of a second, so anything longer is no note of ours.
constexpr std::chrono::milliseconds kLongestPause{1000};
constexpr std::size_t kLargestNote = 32;

// One name for every spelling of a device (a link, "/dev/./pts/3"); a server's address as written.
std::string deviceKey(const std::string& device)
{
    if (portKindOf(device) == PortKind::Network) {
        return device;
    }
    std::error_code error;
    const std::filesystem::path resolved =
        std::filesystem::weakly_canonical(std::filesystem::u8path(device), error);
    return error ? device : pathText(resolved);
}

std::int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

DrivePauses::DrivePauses(std::optional<std::filesystem::path> stateFolder) : m_folder(std::move(stateFolder))
{
}

std::filesystem::path DrivePauses::noteFile(const std::string& device) const
{
    std::string name = deviceKey(device);
    std::replace_if(
        name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0; },
        '_');
    return *m_folder / (kNotePrefix + name);
}

bool DrivePauses::note(const std::string& device, std::chrono::milliseconds pause) const
{
    if (!m_folder || device.empty()) {
        return false;
    }
    std::error_code ignored;
    std::filesystem::create_directories(*m_folder, ignored);
    return writeWholeFile(noteFile(device), std::to_string(nowMs() + pause.count()), Durability::ProgramEnd)
        .empty();
}

std::chrono::milliseconds DrivePauses::remaining(const std::string& device) const
{
    if (!m_folder) {
        return {};
    }
    std::string reason;
    const std::optional<std::string> text = readSmallFile(noteFile(device), kLargestNote, reason);
    std::int64_t until = 0;
    if (!text || std::from_chars(text->data(), text->data() + text->size(), until).ec != std::errc{}) {
        return {};
    }
    const std::int64_t left = until - nowMs();
    return left > 0 && left <= kLongestPause.count() ? std::chrono::milliseconds(left)
                                                     : std::chrono::milliseconds(0);
}

PausingPort::PausingPort(SerialPort& port, const DrivePauses& pauses) : ForwardingPort(port), m_pauses(pauses)
{
}

bool PausingPort::open(const std::string& device, std::int32_t baudRate)
{
    m_device = device;
    if (const std::chrono::milliseconds left = m_pauses.remaining(device); left.count() > 0) {
        std::this_thread::sleep_for(left);
    }
    return ForwardingPort::open(device, baudRate);
}

} // namespace zelvano::cli
