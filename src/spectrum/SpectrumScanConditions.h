#pragma once
// The analyzer's scan conditions: a packed 140-byte record whose guards and
// threshold follow the adviser's configuration.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct SpectrumScanConditions {
    char magic[16];                     // "spa", twelve blanks, NUL
    std::uint8_t region;
    std::int32_t counts[3];             // copied from the adviser configuration
    std::uint8_t specifiedCount;        // 1 specified count, 0 continuous
    std::uint8_t repeatCount;           // 1..10
    std::uint16_t intervalKHz;
    std::uint8_t sleepTransmitters;
    std::uint8_t peakHold;              // 0 ON, 1 OFF
    std::uint8_t setting;               // copied from the adviser configuration
    std::uint8_t tvGuardFlag;
    std::uint16_t tvGuardKHz;
    std::uint8_t otherDeviceGuardFlag;
    std::uint16_t otherDeviceGuardKHz;
    std::uint8_t spectrumGuardFlag;
    std::uint16_t spectrumGuardKHz;
    std::uint8_t detectThreshold;
    std::uint8_t reserved[94];
};
#pragma pack(pop)
static_assert(sizeof(SpectrumScanConditions) == 140);
static_assert(offsetof(SpectrumScanConditions, specifiedCount) == 29);
static_assert(offsetof(SpectrumScanConditions, detectThreshold) == 45);

void InitSpectrumScanConditions(SpectrumScanConditions& conditions, int region);
