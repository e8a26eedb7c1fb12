#pragma once

#include "DriveReport.h"

#include <ostream>
#include <vector>

namespace zelvano::cli {

// One line per drive (device, serial number, version before and after, exit code, result,
// seconds, tab-separated, "-" for what is not known) after each drive's own output, then a count.
void printSummary(std::ostream& out, const std::vector<DriveReport>& reports);
// The same as one JSON document.
void printSummaryJson(std::ostream& out, const RunOperation& operation,
                      const std::vector<DriveReport>& reports);

// 0 when every drive succeeded, else the highest exit code any drive ended with; 12 (done, output
// lost) only when no drive failed.
[[nodiscard]] ExitCode summaryExitCode(const std::vector<DriveReport>& reports);

} // namespace zelvano::cli
