#pragma once
// The ports of each device kind: TCP for commands, UDP for the connect, the
// pre-connect and the search.
#include "link/DevicePacket.h"

#include <cstdint>

struct DevicePorts {
    std::uint16_t tcp = 0;
    std::uint16_t udp = 0;
};

// The ports a device of the kind listens on (a receiver's are the defaults
// of the configuration's [Port] keys); none for another kind.
constexpr DevicePorts fixedPortsOf(std::uint8_t kind)
{
    switch (kind) {
    case kKindReceiver: return {kReceiverTcpPort, kReceiverUdpPort};
    case kKindRemoteUnit: return {kRemoteUnitTcpPort, kRemoteUnitUdpPort};
    case kKindBaseUnit: return {kBaseUnitTcpPort, kBaseUnitUdpPort};
    default: return {};
    }
}

// The ports the link sends to: a remote unit's and a base unit's are fixed,
// any other kind's (a receiver's) come from the configuration.
std::uint16_t tcpPortOfKind(std::uint8_t kind);
std::uint16_t udpPortOfKind(std::uint8_t kind);
