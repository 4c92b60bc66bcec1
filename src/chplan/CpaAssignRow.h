#pragma once
// What one receiver-channel row of the assignment list carries.
#include <cstdint>

struct CpaAssignRow {
    int row = 0;
    std::uint8_t assigned = 0;
    int bandBlock = -1; // sent only to receivers that keep a band block
    int band = -1;
    int group = -1;   // GROUP_INDEX of the channel plan
    int channel = -1; // CHANNEL_INDEX
    std::uint32_t address = 0; // IPv4, network order
    std::uint8_t modelCode = 0;
    std::uint8_t destinationCode = 0;
    std::int32_t channelId = -1; // even: CH1, odd: CH2

    void clear()
    {
        assigned = 0;
        bandBlock = band = group = channel = -1;
    }
};
