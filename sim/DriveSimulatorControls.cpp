#include "sim/DriveSimulatorImpl.h"

#include <utility>

namespace zelvano {

namespace {

// Runs change on the core under the simulator's lock.
template <typename Change> auto locked(std::mutex& mutex, sim::DriveCore& core, Change change)
{
    const std::lock_guard lock(mutex);
    return change(core);
}

sim::RequestFaults& aimedAt(sim::DriveCore& core, DriveMode mode)
{
    return mode == DriveMode::Application ? core.faults.application : core.faults.bootloader;
}

} // namespace

DriveMode DriveSimulator::mode() const
{
    return locked(m_impl->mutex, m_impl->core, [](sim::DriveCore& core) { return core.mode(); });
}

void DriveSimulator::setMode(DriveMode mode)
{
    locked(m_impl->mutex, m_impl->core,
           [mode](sim::DriveCore& core) { core.switchMode(mode, sim::SimClock::now()); });
}

std::uint32_t DriveSimulator::parameter(std::uint8_t number) const
{
    return locked(m_impl->mutex, m_impl->core, [number](sim::DriveCore& core) {
        return core.drive.parameter(number, sim::SimClock::now());
    });
}

void DriveSimulator::setParameter(std::uint8_t number, std::uint32_t value)
{
    locked(m_impl->mutex, m_impl->core,
           [=](sim::DriveCore& core) { core.drive.setParameter(number, value); });
}

std::array<std::uint8_t, 9> DriveSimulator::operatingData() const
{
    return locked(m_impl->mutex, m_impl->core,
                  [](sim::DriveCore& core) { return core.drive.operatingData(sim::SimClock::now()); });
}

void DriveSimulator::setVersion(const std::string& version)
{
    locked(m_impl->mutex, m_impl->core, [&version](sim::DriveCore& core) { core.drive.version = version; });
}

std::uint16_t DriveSimulator::applicationWords() const
{
    return locked(m_impl->mutex, m_impl->core,
                  [](sim::DriveCore& core) { return core.memory.applicationWords; });
}

void DriveSimulator::setApplicationWords(std::uint16_t words)
{
    locked(m_impl->mutex, m_impl->core,
           [words](sim::DriveCore& core) { core.memory.applicationWords = words; });
}

FlashImage DriveSimulator::flash() const
{
    return locked(m_impl->mutex, m_impl->core, [](sim::DriveCore& core) { return core.memory.flash; });
}

void DriveSimulator::setFlash(const FlashImage& image)
{
    locked(m_impl->mutex, m_impl->core, [&image](sim::DriveCore& core) { core.memory.flash = image; });
}

EepromImage DriveSimulator::eeprom() const
{
    return locked(m_impl->mutex, m_impl->core, [](sim::DriveCore& core) { return core.memory.eeprom; });
}

void DriveSimulator::setEeprom(const EepromImage& image)
{
    locked(m_impl->mutex, m_impl->core, [&image](sim::DriveCore& core) { core.memory.eeprom = image; });
}

std::uint64_t DriveSimulator::requestCount(DriveMode mode) const
{
    return locked(m_impl->mutex, m_impl->core,
                  [mode](sim::DriveCore& core) { return core.requestCount(mode); });
}

std::vector<SimulatedRequest> DriveSimulator::requests() const
{
    return locked(m_impl->mutex, m_impl->core, [](sim::DriveCore& core) { return core.requests(); });
}

void DriveSimulator::clearRequests()
{
    locked(m_impl->mutex, m_impl->core, [](sim::DriveCore& core) { core.clearRequests(); });
}

WireCounts DriveSimulator::wireCounts() const
{
    return locked(m_impl->mutex, m_impl->core, [](sim::DriveCore& core) { return core.wireCounts(); });
}

void DriveSimulator::setSilent(bool on)
{
    locked(m_impl->mutex, m_impl->core, [on](sim::DriveCore& core) { core.faults.silent = on; });
}

void DriveSimulator::setEcho(bool on)
{
    locked(m_impl->mutex, m_impl->core, [on](sim::DriveCore& core) { core.faults.echo = on; });
}

void DriveSimulator::setStatusErrorOnParameter(std::optional<std::uint8_t> number)
{
    locked(m_impl->mutex, m_impl->core,
           [number](sim::DriveCore& core) { core.faults.statusErrorParameter = number; });
}

void DriveSimulator::setStatusErrorOnEveryRequest(bool on)
{
    locked(m_impl->mutex, m_impl->core,
           [on](sim::DriveCore& core) { core.faults.statusErrorEveryRequest = on; });
}

void DriveSimulator::setBadChecksumOnParameter(std::optional<std::uint8_t> number)
{
    locked(m_impl->mutex, m_impl->core,
           [number](sim::DriveCore& core) { core.faults.badChecksumParameter = number; });
}

void DriveSimulator::setOverlongReplyOnParameter(std::optional<std::uint8_t> number)
{
    locked(m_impl->mutex, m_impl->core,
           [number](sim::DriveCore& core) { core.faults.overlongParameter = number; });
}

void DriveSimulator::setIdentifyDelay(std::chrono::milliseconds delay)
{
    locked(m_impl->mutex, m_impl->core, [delay](sim::DriveCore& core) {
        core.faults.identifyAnsweredFrom =
            delay.count() > 0 ? std::optional(sim::SimClock::now() + delay) : std::nullopt;
    });
}

void DriveSimulator::injectBeforeReplyTo(std::uint64_t k, std::vector<std::uint8_t> bytes)
{
    locked(m_impl->mutex, m_impl->core, [k, &bytes](sim::DriveCore& core) {
        core.faults.noiseAt = k;
        core.faults.noise = std::move(bytes);
    });
}

void DriveSimulator::setBootloaderSilent(bool on)
{
    locked(m_impl->mutex, m_impl->core, [on](sim::DriveCore& core) { core.faults.bootloaderSilent = on; });
}

void DriveSimulator::setBootloaderCrcErrors(bool on)
{
    locked(m_impl->mutex, m_impl->core, [on](sim::DriveCore& core) { core.faults.bootloaderCrcErrors = on; });
}

void DriveSimulator::setVerifyMismatch(bool on)
{
    locked(m_impl->mutex, m_impl->core, [on](sim::DriveCore& core) { core.faults.verifyMismatch = on; });
}

void DriveSimulator::cutLineAfterBytes(std::optional<std::uint64_t> bytes)
{
    locked(m_impl->mutex, m_impl->core, [bytes](sim::DriveCore& core) { core.cutLineAfter(bytes); });
    m_impl->wake();
}

void DriveSimulator::silenceFromRequest(DriveMode mode, std::optional<std::uint64_t> k)
{
    locked(m_impl->mutex, m_impl->core, [=](sim::DriveCore& core) { aimedAt(core, mode).silenceFrom = k; });
}

void DriveSimulator::corruptReplyToRequest(DriveMode mode, std::optional<std::uint64_t> k)
{
    locked(m_impl->mutex, m_impl->core, [=](sim::DriveCore& core) { aimedAt(core, mode).corruptAt = k; });
}

void DriveSimulator::hangUpAtRequest(DriveMode mode, std::optional<std::uint64_t> k)
{
    locked(m_impl->mutex, m_impl->core, [=](sim::DriveCore& core) { aimedAt(core, mode).hangUpAt = k; });
}

void DriveSimulator::setBitErrors(double rate, std::uint64_t seed)
{
    locked(m_impl->mutex, m_impl->core, [=](sim::DriveCore& core) { core.setBitErrors(rate, seed); });
}

void DriveSimulator::clearFaults()
{
    locked(m_impl->mutex, m_impl->core, [](sim::DriveCore& core) { core.faults = sim::FaultSwitches{}; });
}

} // namespace zelvano
