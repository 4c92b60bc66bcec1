#pragma once
// Model codes as devices report them (command 1, the pre-connect reply) and
// the records keep them.
#include <cstdint>

enum ModelCode : std::uint8_t {
    kModelM07C = 1,     // DEZ-M07C receiver
    kModelM08C = 3,     // DEZ-M08C receiver
    kModelM08CK = 4,    // DEZ-M08CK receiver
    kModelBaseUnit = 5, // ZQ-51 base unit
    kModelH07CK = 6,    // DEZ-H07CK portable receiver, in a base unit's slot
};

// The receivers before the M08CK tune both channels in one band: the band
// is the unit's, not each channel's.
constexpr bool hasUnitBand(std::uint8_t model) { return model < kModelM08CK; }

// Transmitter models a receiver reports for a channel: 1 (RUV-F07) to 10
// (RUV-J07K); 0 when no transmitter is known.
constexpr std::uint8_t kNoTransmitterModel = 0;
constexpr bool isTransmitterModel(std::uint8_t model) { return model >= 1 && model <= 10; }
