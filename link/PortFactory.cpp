#include "PortFactory.h"

namespace zelvano {

PortKind portKindOf(std::string_view device)
{
    return device.starts_with(kNetworkScheme) ? PortKind::Network : PortKind::Local;
}

} // namespace zelvano
