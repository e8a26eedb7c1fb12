#pragma once

#include "DialogTable.h"

namespace zelvano::resources {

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
} // namespace operating_data_page

extern const DialogTable kOperatingDataPageLayout;

} // namespace zelvano::resources
