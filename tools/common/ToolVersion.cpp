#include "ToolVersion.h"

namespace zelvano::tools {

std::string versionLine(std::string_view program)
{
    return std::string(program) + " " + ZELVANO_FILE_VERSION + " (Qt " + ZELVANO_QT_VERSION + ")\n";
}

} // namespace zelvano::tools
