#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zelvano {

// A local serial device held against every other program, root's included, for as long as this
// object lives. Three locks together, since other programs honour one or another of them:
// - the lock file "LCK..NAME" in the system's lock folder, in the common form (the owner's process
//   id in ten columns and a line end), named after the device itself with links resolved; the
//   locks of others are read in every form they are written (lockFileOwner);
// - flock on the open device, which binds root as well;
// - the terminal's exclusive mode of another opener is respected (TIOCGEXCL).
// POSIX only; Windows opens a port exclusively by itself.
class DeviceLock {
public:
    DeviceLock(DeviceLock&& other) noexcept;
    DeviceLock& operator=(DeviceLock&& other) noexcept;
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;
    ~DeviceLock();

    // Opens and locks device. None, with the technician's reason in reason, when the device is not
    // there, is no terminal, or is held; lockFolder empty: the system's lock folder.
    [[nodiscard]] static std::optional<DeviceLock> take(const std::string& device, std::string& reason,
                                                        const std::filesystem::path& lockFolder = {});

    // The device with links resolved.
    [[nodiscard]] const std::string& device() const { return m_device; }
    // A path that opens exactly the device held here, whatever links change meanwhile.
    [[nodiscard]] std::string heldPath() const;
    // The lock file, empty when no lock folder could be written.

    // "LCK.." and the device's path (inside /dev without "/dev/"), with "/" as "_", and "_" and "%"
    // written "%5F" and "%25", so two devices never share a name.
    [[nodiscard]] static std::string lockFileName(const std::string& resolvedDevice);
    // Lock files older than this whose owner cannot be read are taken over when the device is free.
    static constexpr int kUnreadableLockSeconds = 60;

private:
    DeviceLock(int descriptor, std::string device, std::filesystem::path lockFile);
    void release();

    int m_descriptor = -1;
    std::string m_device;
    std::filesystem::path m_lockFile;
};

} // namespace zelvano
