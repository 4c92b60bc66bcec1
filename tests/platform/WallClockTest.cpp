/*
 * Checks the wall clock in two forms: a manual one that the test moves by hand, and the real one
 * compared with Qt's local time. Each reading pairs local time and a DST flag with a second count,
 * and the checks follow which of them each call moves.
 */
#include "platform/WallClock.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace platform;

namespace {
// Leaves dayOfWeek unset, so a weekday read later comes from the clock's own calendar.
SystemTime time(int h, int m, int s)
{
    SystemTime t;
    t.year = 2024;
    t.month = 3;
    t.day = 31;
    t.hour = std::uint16_t(h);
    t.minute = std::uint16_t(m);
    t.second = std::uint16_t(s);
    return t;
}
// Compares down to the second and ignores the weekday.
bool sameTime(const SystemTime& a, const SystemTime& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute
        && a.second == b.second;
}
} // namespace

TEST(WallClock, TheManualClockMovesLocalTimeAloneOrWithTheSecondCount)
{
    ManualWallClock clock(time(23, 59, 59), 0, 500);
    clock.advance(1);
    WallClockReading r = clock.read();
    EXPECT_EQ(r.local.day, 1) << "into April";
    EXPECT_EQ(r.local.dayOfWeek, 1);
    EXPECT_EQ(r.monotonicSecond, 501);

    clock.advance(-5);
    EXPECT_EQ(clock.read().monotonicSecond, 501) << "the count never goes back";
    // Gives 23:00:00 from midnight, so advance(-5) moved local time no more than the count.
    clock.jumpLocal(-3600);
    EXPECT_TRUE(sameTime(clock.read().local, SystemTime{2024, 3, 0, 31, 23, 0, 0, 0}));
    EXPECT_EQ(clock.read().monotonicSecond, 501);

    clock.setDst(1);
    EXPECT_EQ(clock.read().isDst, 1);
    EXPECT_EQ(clock.read().local.hour, 0);
    clock.setDst(1);
    EXPECT_EQ(clock.read().local.hour, 0) << "no change, no shift";
    // With false only the flag changes; the hour stays 0.
    clock.setDst(0, false);
    EXPECT_EQ(clock.read().isDst, 0);
    EXPECT_EQ(clock.read().local.hour, 0);
    EXPECT_EQ(clock.read().monotonicSecond, 501);
}

TEST(WallClock, TheSystemClockAgreesWithTheLocalZone)
{
    const WallClockReading a = WallClock::real().read();
    const QDateTime now = QDateTime::currentDateTime();
    const WallClockReading b = WallClock::real().read();
    EXPECT_GE(b.monotonicSecond, a.monotonicSecond);
    EXPECT_LE(std::abs(fromSystemTime(b.local).secsTo(now)), 2);
    EXPECT_EQ(b.isDst, now.isDaylightTime() ? 1 : 0);
    // Qt numbers Sunday 7, SystemTime 0.
    EXPECT_EQ(b.local.dayOfWeek, now.date().dayOfWeek() % 7);
}
