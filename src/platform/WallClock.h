#pragma once
// The wall clock of the recorder and the auto-save schedule: local time with
// its daylight-saving flag, and a count of seconds that only moves forward.
// Local time can jump (a manual or network correction, a daylight-saving
// change); elapsed time is measured on the second count. Timers keep the
// TimerService.
#include "platform/Clock.h"

#include <cstdint>

namespace platform {

struct WallClockReading {
    SystemTime local;                // local date and time, milliseconds included
    int isDst = -1;                  // 1 daylight-saving time, 0 not, -1 unknown
    std::int64_t monotonicSecond = 0; // whole seconds on the forward-only count
};

class WallClock {
public:
    virtual ~WallClock() = default;
    virtual WallClockReading read() const = 0;

    // The system's clock: local time from the time zone database, seconds
    // since boot (suspended time included, so a sleeping machine leaves a gap).
    static const WallClock& real();
};

// A clock for tests: nothing moves until told. Local time and the second
// count move together with advance(); jumpLocal() and setDst() move local
// time alone, as a clock correction or a daylight-saving change does.
class ManualWallClock final : public WallClock {
public:
    explicit ManualWallClock(const SystemTime& local, int isDst = 0, std::int64_t monotonicSecond = 1000);

    WallClockReading read() const override { return m_reading; }

    void advance(std::int64_t seconds);   // both clocks; negative values are ignored
    void jumpLocal(std::int64_t seconds); // local time only, either way
    // Sets the flag; with `shiftLocal` the local time moves one hour forward
    // (flag 1) or back (flag 0) as the change of season does.
    void setDst(int isDst, bool shiftLocal = true);
    void setMilliseconds(int ms) { m_reading.local.milliseconds = std::uint16_t(ms); }

private:
    WallClockReading m_reading;
};

} // namespace platform
