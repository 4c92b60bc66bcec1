/*
 * Picks the port to send to: constants for remote and base units, the configured globals for every
 * other kind, unknown ones included.
 */
#include "link/DevicePorts.h"

#include "config/Config.h"

std::uint16_t tcpPortOfKind(std::uint8_t kind)
{
    const bool fixed = kind == kKindRemoteUnit || kind == kKindBaseUnit;
    return fixed ? fixedPortsOf(kind).tcp : std::uint16_t(g_tcpPort);
}

std::uint16_t udpPortOfKind(std::uint8_t kind)
{
    const bool fixed = kind == kKindRemoteUnit || kind == kKindBaseUnit;
    return fixed ? fixedPortsOf(kind).udp : std::uint16_t(g_udpPort);
}
