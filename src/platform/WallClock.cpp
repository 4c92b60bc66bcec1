/*
 * Gives readings of local time paired with a forward-only count of seconds. The system clock takes
 * the two from separate kernel clocks and keeps the last calendar conversion per thread. The
 * manual clock holds one reading, which its methods move through shifted(), so that dates roll
 * over by plain calendar rules.
 */
#include "platform/WallClock.h"

#include <QDateTime>

#include <ctime>

namespace platform {
namespace {

class SystemWallClock final : public WallClock {
public:
    WallClockReading read() const override
    {
        WallClockReading r;
        timespec boot{};
        clock_gettime(CLOCK_BOOTTIME, &boot);
        r.monotonicSecond = boot.tv_sec;
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        // The recorder reads the clock with every status: the calendar (which
        // consults the time zone) is worked out once a second.
        struct Cache {
            time_t second = -1;
            tm local{};
        };
        // One cache for each thread, so readers on different threads share nothing and need no
        // lock.
        thread_local Cache cache;
        if (now.tv_sec != cache.second) {
            cache.local = tm{};
            localtime_r(&now.tv_sec, &cache.local);
            cache.second = now.tv_sec;
        }
        const tm& local = cache.local;
        r.local.year = std::uint16_t(local.tm_year + 1900);
        r.local.month = std::uint16_t(local.tm_mon + 1);
        r.local.dayOfWeek = std::uint16_t(local.tm_wday);
        r.local.day = std::uint16_t(local.tm_mday);
        r.local.hour = std::uint16_t(local.tm_hour);
        r.local.minute = std::uint16_t(local.tm_min);
        r.local.second = std::uint16_t(local.tm_sec > 59 ? 59 : local.tm_sec); // leap second
        // Taken from the same clock reading as the second above, so second and milliseconds belong
        // together even when the calendar came from the cache.
        r.local.milliseconds = std::uint16_t(now.tv_nsec / 1000000);
        r.isDst = local.tm_isdst > 0 ? 1 : local.tm_isdst == 0 ? 0 : -1;
        return r;
    }
};

// Plain calendar arithmetic: in UTC no zone rule skips or repeats an hour.
SystemTime shifted(const SystemTime& t, std::int64_t seconds)
{
    const QDateTime at(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second, t.milliseconds), Qt::UTC);
    // A date or time that does not exist comes back unchanged, without a day of the week worked
    // out.
    return at.isValid() ? toSystemTime(at.addSecs(seconds)) : t;
}

} // namespace

const WallClock& WallClock::real()
{
    static const SystemWallClock clock;
    return clock;
}

ManualWallClock::ManualWallClock(const SystemTime& local, int isDst, std::int64_t monotonicSecond)
{
    m_reading.local = shifted(local, 0); // the day of the week filled in
    m_reading.isDst = isDst;
    m_reading.monotonicSecond = monotonicSecond;
}

void ManualWallClock::advance(std::int64_t seconds)
{
    if (seconds <= 0)
        return;
    m_reading.local = shifted(m_reading.local, seconds);
    m_reading.monotonicSecond += seconds;
}

void ManualWallClock::jumpLocal(std::int64_t seconds)
{
    m_reading.local = shifted(m_reading.local, seconds);
}

void ManualWallClock::setDst(int isDst, bool shiftLocal)
{
    // Local time moves only when the flag changes: going from 0 to 1 adds 3600 seconds, and
    // setting 1 again adds nothing.
    if (shiftLocal && isDst != m_reading.isDst)
        m_reading.local = shifted(m_reading.local, isDst == 1 ? 3600 : -3600);
    m_reading.isDst = isDst;
}

} // namespace platform
