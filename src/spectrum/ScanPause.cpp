/*
 * Parks a tick's timer id while a pause is requested and hands it back on Lift. The mutex is not
 * recursive, so a change given to Locked must not call these methods.
 */
#include "spectrum/ScanPause.h"

void ScanPause::Request()
{
    std::lock_guard guard(lock);
    pauseRequested = true;
}

bool ScanPause::Park(int timerId)
{
    std::lock_guard guard(lock);
    if (!pauseRequested)
        return false;
    pausedStep = timerId;
    return true;
}

int ScanPause::Lift()
{
    std::lock_guard guard(lock);
    pauseRequested = false;
    const int parked = pausedStep;
    pausedStep = -1;
    return parked;
}

void ScanPause::Locked(const std::function<void()>& change)
{
    std::lock_guard guard(lock);
    change();
}
