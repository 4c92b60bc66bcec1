/*
 * Splits one reading of the local clock into the fields of a SystemTime; date and time come from
 * the same QDateTime, so they agree even across midnight.
 */
#include "link/LinkServices.h"

#include <QDateTime>

SystemTime LinkServices::now() const
{
    const QDateTime t = QDateTime::currentDateTime();
    SystemTime s;
    s.year = std::uint16_t(t.date().year());
    s.month = std::uint16_t(t.date().month());
    s.dayOfWeek = std::uint16_t(t.date().dayOfWeek() % 7); // Sunday 0
    s.day = std::uint16_t(t.date().day());
    s.hour = std::uint16_t(t.time().hour());
    s.minute = std::uint16_t(t.time().minute());
    s.second = std::uint16_t(t.time().second());
    s.milliseconds = std::uint16_t(t.time().msec());
    return s;
}
