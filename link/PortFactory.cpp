#include "PortFactory.h"

namespace zelvano {

PortKind portKindOf(std::string_view device)
{
    constexpr std::string_view kNetworkScheme = "rfc2217://";
    return device.starts_with(kNetworkScheme) ? PortKind::Network : PortKind::Local;
}

} // namespace zelvano
