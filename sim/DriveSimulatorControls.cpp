/*
 * Lets other threads read and change the simulated drive while the serving thread works on it.
 * Each access goes through locked(), which holds the simulator's mutex for one read or change of
 * the model. Getters return copies, so a result doesn't change once the lock is released. Setters
 * that touch several fields do so in one lambda, so the serving thread can't meet half a change.
 * Only the setters made from the macro list may wake that thread.
 */
#include "sim/DriveSimulatorImpl.h"

#include <utility>

namespace zelvano {

namespace {

// Runs change on the model under the simulator's lock.
template <typename Change> auto locked(std::mutex& mutex, sim::DriveModel& model, Change change)
{
    // The guard is held until the return value is built, and the auto return type drops
    // references, so callers get a copy made under the lock. A change must not call locked()
    // again, as one thread can't take a std::mutex twice.
    const std::lock_guard lock(mutex);
    return change(model);
}

// Keeps a switch's value and does what else setting it does; true when the serving thread must look
// at the line at once.
template <typename T>
bool setFault(std::mutex& mutex, sim::DriveModel& model, T sim::FaultSettings::*field, T value,
              bool (sim::DriveModel::*then)(sim::SimTime))
{
    return locked(mutex, model, [&](sim::DriveModel& changed) {
        // Stored before the follow-up runs, so that it can work from the new value.
        changed.faults.*field = std::move(value);
        // The clock is read with the lock held. A time taken before waiting for the lock could be
        // older than one another thread has already brought the model up to.
        return (changed.*then)(sim::SimClock::now());
    });
}

// Modes other than Application get the bootloader's faults. The reference points into the model,
// so use it only inside a change run by locked().
sim::RequestFaults& aimedAt(sim::DriveModel& model, DriveMode mode)
{
    return mode == DriveMode::Application ? model.faults.application : model.faults.bootloader;
}

} // namespace

DriveMode DriveSimulator::mode() const
{
    return locked(m_impl->mutex, m_impl->model, [](sim::DriveModel& model) { return model.mode(); });
}

void DriveSimulator::setMode(DriveMode mode)
{
    locked(m_impl->mutex, m_impl->model,
           [mode](sim::DriveModel& model) { model.switchMode(mode, sim::SimClock::now()); });
}

std::uint32_t DriveSimulator::parameter(std::uint8_t number) const
{
    // Not a plain read: DriveState::parameter() first settles the motion, so this call can finish
    // a movement and count a closing.
    return locked(m_impl->mutex, m_impl->model, [number](sim::DriveModel& model) {
        return model.drive.parameter(number, sim::SimClock::now());
    });
}

void DriveSimulator::setParameter(std::uint8_t number, std::uint32_t value)
{
    // Numbers missing from the drive's table are ignored, and values are cut to the parameter's
    // width. A movement under way keeps its target and duration.
    locked(m_impl->mutex, m_impl->model,
           [=](sim::DriveModel& model) { model.drive.setParameter(number, value); });
}

std::array<std::uint8_t, 9> DriveSimulator::operatingData() const
{
    return locked(m_impl->mutex, m_impl->model,
                  [](sim::DriveModel& model) { return model.drive.operatingData(sim::SimClock::now()); });
}

void DriveSimulator::setVersion(const std::string& version)
{
    locked(m_impl->mutex, m_impl->model,
           [&version](sim::DriveModel& model) { model.drive.version = version; });
}

std::uint16_t DriveSimulator::applicationWords() const
{
    return locked(m_impl->mutex, m_impl->model,
                  [](sim::DriveModel& model) { return model.memory.applicationWords; });
}

void DriveSimulator::setApplicationWords(std::uint16_t words)
{
    locked(m_impl->mutex, m_impl->model,
           [words](sim::DriveModel& model) { model.memory.applicationWords = words; });
}

FlashImage DriveSimulator::flash() const
{
    return locked(m_impl->mutex, m_impl->model, [](sim::DriveModel& model) { return model.memory.flash; });
}

void DriveSimulator::setFlash(const FlashImage& image)
{
    locked(m_impl->mutex, m_impl->model, [&image](sim::DriveModel& model) { model.memory.flash = image; });
}

EepromImage DriveSimulator::eeprom() const
{
    return locked(m_impl->mutex, m_impl->model, [](sim::DriveModel& model) { return model.memory.eeprom; });
}

void DriveSimulator::setEeprom(const EepromImage& image)
{
    locked(m_impl->mutex, m_impl->model, [&image](sim::DriveModel& model) { model.memory.eeprom = image; });
}

std::uint64_t DriveSimulator::requestCount(DriveMode mode) const
{
    return locked(m_impl->mutex, m_impl->model,
                  [mode](sim::DriveModel& model) { return model.requestCount(mode); });
}

std::vector<SimulatedRequest> DriveSimulator::requests() const
{
    return locked(m_impl->mutex, m_impl->model, [](sim::DriveModel& model) { return model.requests(); });
}

void DriveSimulator::clearRequests()
{
    locked(m_impl->mutex, m_impl->model, [](sim::DriveModel& model) { model.clearRequests(); });
}

WireCounts DriveSimulator::wireCounts() const
{
    return locked(m_impl->mutex, m_impl->model, [](sim::DriveModel& model) { return model.wireCounts(); });
}

void DriveSimulator::injectBeforeReplyTo(std::uint64_t k, std::vector<std::uint8_t> bytes,
                                         std::uint64_t requests)
{
    // Captured by reference so that the bytes can be moved on; a copy held by this lambda would be
    // const and copied again. With k = 3 and requests = 2, the noise is set for requests 3 and 4.
    locked(m_impl->mutex, m_impl->model, [k, &bytes, requests](sim::DriveModel& model) {
        model.faults.noiseAt = k;
        model.faults.noiseRequests = requests;
        model.faults.noise = std::move(bytes);
    });
}

// The setters of ZELVANO_SIM_FAULT_SWITCHES.
#define ZELVANO_SIM_FAULT_SETTER(setter, type, field, then, option, argument, help)                          \
    void DriveSimulator::setter(type value)                                                                  \
    {                                                                                                        \
        if (setFault(m_impl->mutex, m_impl->model, &sim::FaultSettings::field, std::move(value),             \
                     &sim::DriveModel::then)) {                                                              \
            m_impl->wake();                                                                                  \
        }                                                                                                    \
    }
// For setSilent this makes a method that stores silent and runs asSet; cutLineAfterBytes stores
// cutAfterBytes and runs cutLineAfterSet. wake() comes after setFault() has released the lock, so
// the woken thread needn't wait for this one.
ZELVANO_SIM_FAULT_SWITCHES(ZELVANO_SIM_FAULT_SETTER)
#undef ZELVANO_SIM_FAULT_SETTER

void DriveSimulator::silenceFromRequest(DriveMode mode, std::optional<std::uint64_t> k)
{
    locked(m_impl->mutex, m_impl->model,
           [=](sim::DriveModel& model) { aimedAt(model, mode).silenceFrom = k; });
}

void DriveSimulator::corruptReplyToRequest(DriveMode mode, std::optional<std::uint64_t> k)
{
    // Both fields are written because corruptRepliesFrom() shares them: a count of 5 left from
    // there would otherwise still apply to this single reply.
    locked(m_impl->mutex, m_impl->model, [=](sim::DriveModel& model) {
        aimedAt(model, mode).corruptAt = k;
        aimedAt(model, mode).corruptRequests = 1;
    });
}

void DriveSimulator::corruptRepliesFrom(DriveMode mode, std::uint64_t k, std::uint64_t requests)
{
    locked(m_impl->mutex, m_impl->model, [=](sim::DriveModel& model) {
        aimedAt(model, mode).corruptAt = k;
        aimedAt(model, mode).corruptRequests = requests;
    });
}

void DriveSimulator::hangUpAtRequest(DriveMode mode, std::optional<std::uint64_t> k)
{
    locked(m_impl->mutex, m_impl->model, [=](sim::DriveModel& model) { aimedAt(model, mode).hangUpAt = k; });
}

void DriveSimulator::ignoreRequest(DriveMode mode, std::optional<std::uint64_t> k)
{
    locked(m_impl->mutex, m_impl->model, [=](sim::DriveModel& model) { aimedAt(model, mode).ignoreAt = k; });
}

void DriveSimulator::setBitErrors(double rate, std::uint64_t seed)
{
    locked(m_impl->mutex, m_impl->model, [=](sim::DriveModel& model) { model.setBitErrors(rate, seed); });
}

void DriveSimulator::clearFaults()
{
    // This also drops the identify time and the cut count derived from earlier calls.
    // FaultSwitches has no field for the bit error rate, so what setBitErrors() set stays.
    locked(m_impl->mutex, m_impl->model, [](sim::DriveModel& model) { model.faults = sim::FaultSwitches{}; });
}

} // namespace zelvano
