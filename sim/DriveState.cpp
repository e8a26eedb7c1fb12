/*
 * Plays the movements of a window drive without a timer: its state is brought up to date when a
 * call needs it. settle() finishes the movements and ventilation phases that have ended by the
 * given time and places the sash within one still running. Action handlers then replace the single
 * current movement through moveTo(), which starts from that settled position. Times passed in
 * should therefore not run backwards.
 */
#include "sim/DriveState.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zelvano::sim {

namespace {

// Width counts bytes. Numbers must stay within kFirstParameter to kLastParameter, since value()
// uses number - 0x14 as an array index without a check.
struct ParameterEntry {
    std::uint8_t number;
    std::uint8_t width;
    std::uint32_t initial;
};

constexpr std::uint8_t kSpeed = 0x14;
constexpr std::uint8_t kTilt = 0x16;
constexpr std::uint8_t kEndClosed = 0x19;
constexpr std::uint8_t kEndOpen = 0x1A;
constexpr std::uint8_t kLastError = 0x1C;
constexpr std::uint8_t kCycles = 0x1D;
constexpr std::uint8_t kCurrentLimit = 0x20;

constexpr std::array<ParameterEntry, 10> kParameters{{
    {kSpeed, 1, 0},         // fast
    {0x15, 2, 600},         // ventilation duration in tenths of a second: 1 minute
    {kTilt, 1, 60},         // tilt value
    {0x17, 1, 0x1B},        // acoustic signals
    {0x18, 1, 0x02},        // read by the tool for its success only
    {kEndClosed, 1, 0x0A},  // learned end position closed
    {kEndOpen, 1, 60},      // learned end position open: the tilt value
    {kLastError, 1, 0},     // no error
    {kCycles, 3, 1234},     // closings counted
    {kCurrentLimit, 2, 315} // mA
}};

// Numbers such as 0x1B lie inside the array's range but have no entry, so callers test for nullptr
// before using the value.
const ParameterEntry* findParameter(std::uint8_t number)
{
    const auto* entry = std::find_if(kParameters.begin(), kParameters.end(),
                                     [number](const ParameterEntry& e) { return e.number == number; });
    return entry == kParameters.end() ? nullptr : entry;
}

// Width 3 gives 0xFFFFFF. Width 4 is handled apart because shifting a 32-bit value by 32 is
// undefined.
std::uint32_t widthMask(std::size_t width)
{
    return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1;
}

// State codes the drive reports.
constexpr std::uint8_t kStateClosing = 0x20;    // VERRIEGELN
constexpr std::uint8_t kStateClosedRest = 0x23; // VERR_AUS
constexpr std::uint8_t kStateOpening = 0x30;    // ENTRIEGELN
constexpr std::uint8_t kStateOpenRest = 0x53;   // AUF_KIPP_AUS

constexpr int kLearnedEndClosed = 0x0A;
constexpr int kSlowSpeed = 1;
constexpr int kSlowFactor = 2;

// Motor current while moving: a base with ripple, rising towards the end of the travel.
constexpr double kBaseCurrentMa = 200.0;
constexpr double kRippleMa = 30.0;
constexpr double kRipplesPerTravel = 6.0;
constexpr double kPeakStart = 0.8;
constexpr double kPeakRiseMa = 140.0;
constexpr double kMinCurrentMa = 150.0;
constexpr double kMaxCurrentMa = 350.0;
constexpr double kMaPerStep = 2.0;

constexpr std::uint8_t kBlockUnused = 0x1F;

} // namespace

const std::array<DriveState::ActionEntry, 8> DriveState::kActions{{
    {'2', &DriveState::open},
    {'3', &DriveState::close},
    {'4', &DriveState::stop},
    {'5', &DriveState::ventilate},
    {'6', &DriveState::relearn},
    {'7', &DriveState::masterReset},
    {'8', &DriveState::reset},
    {'9', &DriveState::stop},
}};

DriveState::DriveState(const DriveSimulatorOptions& options, SimTime now)
    : version(options.version), m_travelTime(options.travelTime), m_ventilationTime(options.ventilationTime)
{
    // The values must be in place before endClosed() reads them below; the sash then starts closed
    // at 10.
    for (const ParameterEntry& entry : kParameters) {
        value(entry.number) = entry.initial;
    }
    m_position = endClosed();
    restart(now);
}

std::optional<std::size_t> DriveState::parameterWidth(std::uint8_t number)
{
    const ParameterEntry* entry = findParameter(number);
    return entry ? std::optional<std::size_t>(entry->width) : std::nullopt;
}

std::uint32_t DriveState::parameter(std::uint8_t number, SimTime now)
{
    settle(now);
    return findParameter(number) ? valueOf(number) : 0;
}

void DriveState::setParameter(std::uint8_t number, std::uint32_t newValue)
{
    if (const ParameterEntry* entry = findParameter(number)) {
        value(number) = newValue & widthMask(entry->width);
    }
}

bool DriveState::storeSetting(std::uint8_t number, std::span<const std::uint8_t> bytes)
{
    // Setting 0x28 maps to parameter 0x14. Numbers below 0x14 wrap to high values, 0x10 to 0xFC
    // for one, and fail the range check.
    const auto read = static_cast<std::uint8_t>(number - kSettingOffset);
    const ParameterEntry* entry = read >= kSpeed && read <= 0x17 ? findParameter(read) : nullptr;
    if (!entry || bytes.size() != entry->width) {
        return false;
    }
    std::uint32_t stored = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Low byte first: 0x58, 0x02 for setting 0x29 becomes 0x0258, which is 600.
        stored |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    }
    value(read) = stored;
    return true;
}

bool DriveState::act(std::uint8_t code, SimTime now)
{
    const auto* entry = std::find_if(kActions.begin(), kActions.end(),
                                     [code](const ActionEntry& e) { return e.code == code; });
    if (entry == kActions.end()) {
        return false;
    }
    // Brings m_position up to now, because stop() leaves the sash there and moveTo() starts from
    // there.
    settle(now);
    (this->*entry->handler)(now);
    return true;
}

std::array<std::uint8_t, DriveState::kOperatingDataBytes> DriveState::operatingData(SimTime now)
{
    settle(now);
    const std::uint32_t limit = valueOf(kCurrentLimit);
    // The current limit goes out low byte first: 315 is 0x013B, sent as 0x3B, 0x01.
    return {kBlockUnused,
            stateCode(),
            static_cast<std::uint8_t>(m_position),
            static_cast<std::uint8_t>(valueOf(kEndClosed)),
            static_cast<std::uint8_t>(valueOf(kEndOpen)),
            currentSteps(now),
            static_cast<std::uint8_t>(m_ventilation == Ventilation::Off ? 0 : 1),
            static_cast<std::uint8_t>(limit & 0xFF),
            static_cast<std::uint8_t>(limit >> 8)};
}

void DriveState::restart(SimTime now)
{
    settle(now);
    m_motion.reset();
    m_ventilation = Ventilation::Off;
}

void DriveState::open(SimTime now)
{
    // Otherwise an interrupted ventilation would still count as Opening, and finishMotion() would
    // start its hold when this movement ends.
    m_ventilation = Ventilation::Off;
    moveTo(endOpen(), now);
}

void DriveState::close(SimTime now)
{
    m_ventilation = Ventilation::Off;
    moveTo(endClosed(), now);
}

void DriveState::stop(SimTime /*now*/)
{
    m_motion.reset();
    m_ventilation = Ventilation::Off;
}

void DriveState::ventilate(SimTime now)
{
    m_ventilation = Ventilation::Opening;
    moveTo(std::min(static_cast<int>(valueOf(kTilt)), endOpen()), now);
}

void DriveState::relearn(SimTime now)
{
    value(kEndClosed) = kLearnedEndClosed;
    value(kEndOpen) = valueOf(kTilt);
    close(now);
}

void DriveState::masterReset(SimTime now)
{
    value(kLastError) = 0;
    relearn(now);
}

void DriveState::reset(SimTime now)
{
    stop(now);
}

void DriveState::moveTo(int target, SimTime now)
{
    // At least 1, so equal end positions don't divide by zero. With ends 10 and 60, moving from 35
    // to 60 takes 25/50 of the travel time, doubled to the full time at speed 1.
    const int span = std::max(1, std::abs(endOpen() - endClosed()));
    auto duration = m_travelTime * std::abs(target - m_position) / span;
    if (static_cast<int>(valueOf(kSpeed)) == kSlowSpeed) {
        duration *= kSlowFactor;
    }
    m_motion = Motion{m_position, target, now, duration};
}

void DriveState::finishMotion()
{
    const Motion done = *m_motion;
    m_motion.reset();
    m_position = done.to;
    // Only a downward move to the closed end counts; closing a sash already at 10 doesn't. The
    // count wraps to 0 after 0xFFFFFF.
    if (done.to < done.from && done.to == endClosed()) {
        value(kCycles) = (valueOf(kCycles) + 1) & widthMask(3);
    }
    if (m_ventilation == Ventilation::Opening) {
        m_ventilation = Ventilation::Holding;
        // The hold runs from the movement's planned end, not from the time of the call, so a late
        // call doesn't stretch it.
        m_ventilationEnd = done.start + done.duration + m_ventilationTime;
    }
}

void DriveState::settle(SimTime now)
{
    // One call may have to catch up on several phases. With 2 s of travel each way and a 5 s hold,
    // settling at 10 s ends the opening at 2 s, the hold at 7 s and the closing at 9 s.
    for (;;) {
        if (m_motion && now >= m_motion->start + m_motion->duration) {
            finishMotion();
        } else if (!m_motion && m_ventilation == Ventilation::Holding && now >= m_ventilationEnd) {
            // Left at Holding, the loop would start this closing again and again.
            m_ventilation = Ventilation::Off;
            moveTo(endClosed(), m_ventilationEnd);
        } else {
            break;
        }
    }
    if (m_motion) {
        const double part = std::chrono::duration<double>(now - m_motion->start) /
                            std::chrono::duration<double>(m_motion->duration);
        // Worked out from the movement's start each time, so rounding doesn't add up. A quarter of
        // the way from 60 to 10, -12.5 rounds to -13 and gives 47.
        m_position = m_motion->from + static_cast<int>(std::lround((m_motion->to - m_motion->from) * part));
    }
}

int DriveState::endClosed() const
{
    // Read as a signed byte, so 0xF6 means -10.
    return static_cast<std::int8_t>(valueOf(kEndClosed));
}

int DriveState::endOpen() const
{
    return static_cast<std::int8_t>(valueOf(kEndOpen));
}

std::uint8_t DriveState::stateCode() const
{
    if (m_motion) {
        return m_motion->to < m_motion->from ? kStateClosing : kStateOpening;
    }
    // A sash stopped anywhere above the closed end, say at 35, reports the open rest code.
    return m_position <= endClosed() ? kStateClosedRest : kStateOpenRest;
}

std::uint8_t DriveState::currentSteps(SimTime now) const
{
    if (!m_motion || m_motion->to == m_motion->from) {
        return 0;
    }
    // Relies on settle() having run for the same time, which leaves only movements with a duration
    // above zero and part below 1.
    const double part = std::chrono::duration<double>(now - m_motion->start) /
                        std::chrono::duration<double>(m_motion->duration);
    const double ripple = kRippleMa * std::sin(2.0 * std::numbers::pi * kRipplesPerTravel * part);
    // At 90 % of the travel the peak adds 70 mA to the base of 200 and a ripple of about 17.6, so
    // 287.6 mA becomes 143 steps.
    const double peak = part > kPeakStart ? (part - kPeakStart) / (1.0 - kPeakStart) * kPeakRiseMa : 0.0;
    const double milliamperes = std::clamp(kBaseCurrentMa + ripple + peak, kMinCurrentMa, kMaxCurrentMa);
    return static_cast<std::uint8_t>(milliamperes / kMaPerStep);
}

} // namespace zelvano::sim
