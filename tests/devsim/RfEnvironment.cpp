/*
 * Builds a repeatable radio spectrum from a seed. The constructor hashes the seed into carrier and
 * TV channel positions; levelAt hashes it again with the frequency for the noise and returns the
 * strongest source there. No spectrum is stored, so equal queries agree as long as the public
 * fields stay unchanged.
 */
#include "devsim/RfEnvironment.h"

namespace devsim {

namespace {

// A small, stable mix of two numbers (the same on every machine).
std::uint32_t mix(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

constexpr std::uint32_t kLowKHz = 470000;
constexpr std::uint32_t kHighKHz = 714000;
constexpr std::uint32_t kStepKHz = 25;
constexpr std::uint32_t kTvWidthKHz = 6000;

} // namespace

RfEnvironment::RfEnvironment(std::uint32_t seed) : m_seed(seed)
{
    const std::uint32_t steps = (kHighKHz - kLowKHz) / kStepKHz;
    for (std::uint32_t i = 0; i < 4; ++i) {
        const std::uint32_t at = kLowKHz + (mix(seed, i) % steps) * kStepKHz;
        carriers.push_back({at, std::uint8_t(40 + mix(seed, 100 + i) % 30)});
    }
    // Whole slots only: 244000 / 6000 gives 40, so the highest plateau ends at 710000 kHz, inside
    // the range.
    const std::uint32_t tvSlots = (kHighKHz - kLowKHz) / kTvWidthKHz;
    for (std::uint32_t i = 0; i < 2; ++i) {
        const std::uint32_t from = kLowKHz + (mix(seed, 200 + i) % tvSlots) * kTvWidthKHz;
        tvChannels.push_back({from, from + kTvWidthKHz, std::uint8_t(30 + mix(seed, 300 + i) % 10)});
    }
}

std::uint8_t RfEnvironment::levelAt(std::uint32_t kHz) const
{
    // A spread of 0 means flat noise; the test also avoids a modulo by zero.
    std::uint8_t level = std::uint8_t(noiseFloor + (noiseSpread ? mix(m_seed ^ 0xA5A5A5A5u, kHz) % noiseSpread : 0));
    for (const Plateau& p : tvChannels)
        if (kHz >= p.fromKHz && kHz < p.toKHz && p.level > level)
            level = p.level;
    // Integer division compares raster steps: 470000 to 470024 kHz all fall in step 18800.
    for (const Carrier& c : carriers)
        if (kHz / kStepKHz == c.kHz / kStepKHz && c.level > level)
            level = c.level;
    return level;
}

std::uint32_t RfEnvironment::frequencyOf(std::uint8_t band, std::uint8_t group, int index) const
{
    if (pointKHz)
        return pointKHz(band, group, index);
    return kLowKHz + std::uint32_t(index) * 125;
}

} // namespace devsim
