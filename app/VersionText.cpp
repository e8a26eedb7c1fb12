/*
 * Returns the version compiled in by macro, or a zero version.
 */
#include "VersionText.h"

namespace zelvano {

std::string versionText()
{
#ifdef ZELVANO_FILE_VERSION
    return ZELVANO_FILE_VERSION;
#else
    return "0.0.0.0";
#endif
}

} // namespace zelvano
