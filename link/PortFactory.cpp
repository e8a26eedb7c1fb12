/*
 * Sorts a device name by its leading scheme, matching case exactly; a name with no known scheme
 * counts as local.
 */
#include "PortFactory.h"

namespace zelvano {

PortKind portKindOf(std::string_view device)
{
    if (device.starts_with(kNetworkScheme)) {
        return PortKind::Network;
    }
    if (device.starts_with(kRawNetworkScheme) || device.starts_with(kRawNetworkAlias)) {
        return PortKind::RawNetwork;
    }
    return PortKind::Local;
}

} // namespace zelvano
