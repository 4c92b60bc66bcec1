#include "app/BlinkPhases.h"

void BlinkPhases::reset(std::uint32_t now)
{
    for (int& p : phase_)
        p = 0;
    tick_ = now;
    advances_ = 0;
}

bool BlinkPhases::onTimer(std::uint32_t now)
{
    if (now < tick_) // the tick wrapped
        tick_ = now;
    if (now - tick_ <= 499)
        return false;
    tick_ = now;
    phase_[1] = (phase_[1] + 1) % 2;
    phase_[2] = (phase_[2] + 1) % 3;
    phase_[3] = (phase_[3] + 1) % 4;
    phase_[0] = 0;
    ++advances_;
    return true;
}
