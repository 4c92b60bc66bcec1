#pragma once
// The blink phases every status display reads: a display with n states shows
// phase[n - 1]. They advance at most once per 500 ms, whatever timer asks.
#include <cstdint>

class BlinkPhases {
public:
    void reset(std::uint32_t now);
    static constexpr std::uint32_t kPeriodMs = 500;

    // Called on every timer message; true when the phases advanced.
    bool onTimer(std::uint32_t now);
    // Milliseconds until the phases next advance, at least 1.
    std::uint32_t untilNextAdvance(std::uint32_t now) const;
    int phase(int index) const { return m_phase[index]; }
    int advances() const { return m_advances; }

private:
    int m_phase[4] = {0, 0, 0, 0};
    std::uint32_t m_tick = 0;
    int m_advances = 0;
};
