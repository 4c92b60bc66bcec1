/*
 * Steps small blink counters from a millisecond tick that the caller supplies.
 */
#include "app/BlinkPhases.h"

void BlinkPhases::reset(std::uint32_t now)
{
    for (int& p : m_phase)
        p = 0;
    m_tick = now;
    m_advances = 0;
}

bool BlinkPhases::onTimer(std::uint32_t now)
{
    if (now < m_tick) // the tick wrapped
        m_tick = now;
    if (now - m_tick < kPeriodMs)
        return false;
    // Counting restarts from now, so missed periods are dropped: a 1300 ms gap still advances one
    // step.
    m_tick = now;
    m_phase[1] = (m_phase[1] + 1) % 2;
    m_phase[2] = (m_phase[2] + 1) % 3;
    m_phase[3] = (m_phase[3] + 1) % 4;
    m_phase[0] = 0;
    ++m_advances;
    return true;
}

std::uint32_t BlinkPhases::untilNextAdvance(std::uint32_t now) const
{
    const std::uint32_t elapsed = now < m_tick ? 0 : now - m_tick;
    // 120 ms elapsed gives 380; an overdue advance gives 1.
    return elapsed >= kPeriodMs ? 1 : kPeriodMs - elapsed;
}
