#pragma once
// What an emulated device received, one short text per frame, in order.
#include "devsim/NetEmulator.h"
#include "link/CommandTable.h"
#include "link/DevicePacket.h"

#include <string>
#include <vector>

namespace devtest {

// "S11", "G8/2" (channel 2), "G26=3" (value byte 3) for every frame a device
// received, in order; status polls included.
inline std::vector<std::string> requestsOf(const devsim::NetEmulator& emu, std::uint32_t hostAddress)
{
    std::vector<std::string> out;
    for (const devsim::ReceivedFrame& f : emu.frames(hostAddress)) {
        if (f.bytes.size() < kPacketOverhead)
            continue;
        std::string s = (f.bytes[3] == 1 ? "S" : "G") + std::to_string(f.bytes[4]);
        if (f.bytes[2] != 0)
            s += "/" + std::to_string(f.bytes[2]);
        if (f.bytes[4] == cmd::CustomPlanCheck && f.bytes.size() > kPacketOverhead && f.bytes[7] != 0xFF)
            s += "=" + std::to_string(f.bytes[7]);
        out.push_back(s);
    }
    return out;
}

} // namespace devtest
