#pragma once
// The radio surroundings the emulated receivers scan: a noise floor with a
// little variation, a few carriers and TV channels as plateaus, all placed by
// frequency and fixed by a seed, so that a scan gives the same spectrum every
// time. Which frequency a scan point measures is the receiver's business
// (its channel plan): `pointKHz` says it.
#include <cstdint>
#include <functional>
#include <vector>

namespace devsim {

class RfEnvironment {
public:
    struct Carrier {
        std::uint32_t kHz = 0;
        std::uint8_t level = 0; // dBuVemf
    };
    struct Plateau {
        std::uint32_t fromKHz = 0;
        std::uint32_t toKHz = 0; // exclusive
        std::uint8_t level = 0;
    };

    // A few carriers on the 25 kHz raster and two TV channels of 6 MHz between
    // 470 and 714 MHz, chosen by the seed.
    explicit RfEnvironment(std::uint32_t seed = 1);

    std::uint8_t noiseFloor = 10;
    std::uint8_t noiseSpread = 3; // levels floor .. floor + spread - 1
    std::vector<Carrier> carriers;
    std::vector<Plateau> tvChannels;

    // The level measured at a frequency (a carrier covers its own 25 kHz step only).
    std::uint8_t levelAt(std::uint32_t kHz) const;

    // Frequency of point `index` of a scan of (band, group); 0: outside the plan.
    std::function<std::uint32_t(std::uint8_t band, std::uint8_t group, int index)> pointKHz;
    // Without a plan: from 470 MHz on the 125 kHz raster.
    std::uint32_t frequencyOf(std::uint8_t band, std::uint8_t group, int index) const;

    std::uint32_t seed() const { return m_seed; }

private:
    std::uint32_t m_seed;
};

} // namespace devsim
