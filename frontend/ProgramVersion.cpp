#include "frontend/ProgramVersion.h"

#include "ProgramVersionSettings.h"

namespace zelvano {

std::string versionLine(std::string_view program)
{
    return std::string(program) + " " + ZELVANO_FILE_VERSION + " (Qt " + ZELVANO_QT_VERSION + ")\n";
}

} // namespace zelvano
