#pragma once

#include "link/ForwardingPort.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace zelvano::cli {

// A drive whose application an update has just started holds the run check's stray byte in its
// frame reader until a pause has passed; a request sent sooner is taken as the rest of that frame.
// The update that ends its process at once notes until when the drive needs quiet, one file per
// device in the state folder, and the next run of the tool that opens the drive, in whatever
// process, waits out the rest.
class DrivePauses {
public:
    explicit DrivePauses(std::optional<std::filesystem::path> stateFolder);

    // False when no note can be kept (no state folder, a folder that cannot be written).
    [[nodiscard]] bool note(const std::string& device, std::chrono::milliseconds pause) const;
    // How much longer the drive must be left alone; 0 without a note.
    [[nodiscard]] std::chrono::milliseconds remaining(const std::string& device) const;

private:
    [[nodiscard]] std::filesystem::path noteFile(const std::string& device) const;

    std::optional<std::filesystem::path> m_folder;
};

// The port that waits out a drive's noted pause before it opens the drive, and knows which device
// it opened last. The note is the system's time and the drive's pause real time, so the wait is
// one of real time, whatever clock the run has.
class PausingPort final : public ForwardingPort {
public:
    PausingPort(SerialPort& port, const DrivePauses& pauses);

    bool open(const std::string& device, std::int32_t baudRate) override;
    [[nodiscard]] const std::string& device() const { return m_device; }

private:
    const DrivePauses& m_pauses;
    std::string m_device;
};

} // namespace zelvano::cli
