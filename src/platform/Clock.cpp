/*
 * Converts between QDateTime and the packed SystemTime field by field, counts milliseconds with an
 * elapsed timer, and waits either by sleeping or by running events. Event handlers run inside both
 * pumpMessages() forms, so the caller may be re-entered before they return.
 */
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace platform {

std::uint32_t tickCount()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // The cast keeps the low 32 bits: 4,294,967,295 ms is followed by 0.
    return static_cast<std::uint32_t>(started.elapsed());
}

SystemTime toSystemTime(const QDateTime& local)
{
    const QDate d = local.date();
    const QTime t = local.time();
    SystemTime s;
    s.year = static_cast<std::uint16_t>(d.year());
    s.month = static_cast<std::uint16_t>(d.month());
    s.dayOfWeek = static_cast<std::uint16_t>(d.dayOfWeek() % 7); // Qt: 7 = Sunday
    s.day = static_cast<std::uint16_t>(d.day());
    s.hour = static_cast<std::uint16_t>(t.hour());
    s.minute = static_cast<std::uint16_t>(t.minute());
    s.second = static_cast<std::uint16_t>(t.second());
    s.milliseconds = static_cast<std::uint16_t>(t.msec());
    return s;
}

QDateTime fromSystemTime(const SystemTime& s)
{
    const QDate d(s.year, s.month, s.day);
    const QTime t(s.hour, s.minute, s.second, s.milliseconds);
    // A default-constructed record has month 0 and ends here; dayOfWeek is not looked at.
    if (!d.isValid() || !t.isValid())
        return {};
    return QDateTime(d, t);
}

SystemTime localTime()
{
    return toSystemTime(QDateTime::currentDateTime());
}

void sleepMs(std::uint32_t ms)
{
    QThread::msleep(ms);
}

void pumpMessages()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void pumpMessages(std::uint32_t ms)
{
    QEventLoop loop;
    // A coarse timer may fire up to 5% early, 50 ms in a second, and end the wait too soon.
    QTimer::singleShot(std::chrono::milliseconds(ms), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace platform
