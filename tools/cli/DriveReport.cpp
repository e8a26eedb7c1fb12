#include "DriveReport.h"

#include <cstdio>

namespace zelvano::cli {

std::string secondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", seconds);
    return text;
}

} // namespace zelvano::cli
