#include "link/LinkHost.h"

#include <QDateTime>

SystemTime LinkHost::now() const
{
    // Every status reply is stamped, many a second: the local date and time
    // are worked out once a second (each time costs a look at the time zone
    // file) and the milliseconds are taken from the clock.
    struct Cache {
        std::int64_t second = -1;
        SystemTime time;
    };
    thread_local Cache cache;
    const std::int64_t ms = QDateTime::currentMSecsSinceEpoch();
    const std::int64_t second = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    if (second != cache.second) {
        const QDateTime t = QDateTime::fromMSecsSinceEpoch(second * 1000);
        SystemTime& s = cache.time;
        s.year = std::uint16_t(t.date().year());
        s.month = std::uint16_t(t.date().month());
        s.dayOfWeek = std::uint16_t(t.date().dayOfWeek() % 7); // Sunday 0
        s.day = std::uint16_t(t.date().day());
        s.hour = std::uint16_t(t.time().hour());
        s.minute = std::uint16_t(t.time().minute());
        s.second = std::uint16_t(t.time().second());
        cache.second = second;
    }
    SystemTime s = cache.time;
    s.milliseconds = std::uint16_t(ms - second * 1000);
    return s;
}
