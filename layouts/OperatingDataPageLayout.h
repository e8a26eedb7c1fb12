#pragma once

#include "DialogTable.h"

#include <array>

namespace zelvano::layouts {

// The operating-data page: the drive's live values and the motor-current chart.
namespace operating_data_page {
inline constexpr int kPosition = 1027;
inline constexpr int kState = 1028;
inline constexpr int kCycleCounter = 1029;
inline constexpr int kLastError = 1030;
inline constexpr int kEndPositionClosed = 1031;
inline constexpr int kEndPositionOpen = 1032;
inline constexpr int kVentilating = 1034;
inline constexpr int kMotorCurrent = 1035;
inline constexpr int kCurrentPlot = 1036;
inline constexpr int kCurrentLimit = 1037;
inline constexpr int kStopStart = 1039;
// The time-axis labels, which the page centres under the tick marks they name, and the unit after
// the last of them.
inline constexpr int kTimeLabel0 = 1090;
inline constexpr int kTimeLabel5 = 1091;
inline constexpr int kTimeLabel10 = 1092;
inline constexpr int kTimeUnitLabel = 1093;
// The group box "Kraftverlauf", whose frame the unit must keep clear of.
inline constexpr int kChartGroup = 1094;

struct TimeAxisLabel {
    int id;
    int tick; // the tick mark, 0 to 10, one every ten samples
};
inline constexpr std::array kTimeAxisLabels = {TimeAxisLabel{kTimeLabel0, 0}, TimeAxisLabel{kTimeLabel5, 5},
                                               TimeAxisLabel{kTimeLabel10, 10}};
} // namespace operating_data_page

extern const DialogTable kOperatingDataPageLayout;

} // namespace zelvano::layouts
