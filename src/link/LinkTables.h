#pragma once
// Tables of other subsystems that the link reads and writes in place: the
// pairing wizards' entries and the channel-scan dialogs' result.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// One entry of the pairing wizards' table; the link touches these fields.
struct PairingEntry {
    std::int32_t address = 0;        // receiver, network order
    std::uint8_t channelIndex = 0;   // 0 CH1, 1 CH2
    char name[16] = {};
    char detectedNames[8][16] = {};
    std::uint8_t nameCount = 0;
    std::uint8_t selection = 0;
    std::uint8_t result[24] = {};    // pairing result block
};
static_assert(offsetof(PairingEntry, nameCount) == 149 && offsetof(PairingEntry, selection) == 150);

// Result of a clear- or active-channel scan (150 bytes).
struct ChannelScanResult {
    std::uint8_t kind = 0;
    std::uint8_t value1 = 0;
    std::uint8_t value2 = 0;
    std::uint16_t value = 0;         // host order
    std::uint8_t count = 0;
    struct Entry {
        std::uint16_t value = 0;     // host order
        std::uint8_t level = 0;
    } entries[48];
};
static_assert(sizeof(ChannelScanResult) == 150);
#pragma pack(pop)
