#pragma once
// What one available-channel row of the assignment page carries.
#include <cstdint>

struct CpaChannelRow {
    int row = 0;
    std::uint8_t used = 0; // taken by "Auto"
    std::uint8_t simukeCode = 0;
    std::uint8_t bandBlockCode = 0;
    int bandCode = 0;
    int groupIndex = 0;
    int channelIndex = 0;
};
