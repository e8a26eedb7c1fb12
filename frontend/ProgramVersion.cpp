/*
 * Joins the program name with version texts fixed at build time into one line that ends in a
 * newline.
 */
#include "frontend/ProgramVersion.h"

#include "ProgramVersionSettings.h"

namespace zelvano {

std::string versionLine(std::string_view program)
{
    return std::string(program) + " " + programVersion() + " (Qt " + ZELVANO_QT_VERSION + "), Build " +
           buildName() + "\n";
}

std::string programVersion()
{
    return ZELVANO_FILE_VERSION;
}

std::string buildName()
{
    return ZELVANO_BUILD_NAME;
}

} // namespace zelvano
