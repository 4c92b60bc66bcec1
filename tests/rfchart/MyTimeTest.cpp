/*
 * Checks the calendar arithmetic and the conversions from time to chart units. Times are plain
 * calendar values without a time zone, so results are compared field by field with dates worked
 * out by hand. The later tests run tables of cases through the functions that give steps, scale
 * sizes and the scroll bar state.
 */
#include "RecorderFixture.h"

#include "rfchart/MyTime.h"

TEST(MyTime, ArithmeticRunsOnAPlainCalendar)
{
    SystemTime t = at(2023, 12, 31, 23, 59, 59);
    t.milliseconds = 250;
    const CMyTime time(t);
    // One second carries through to the year; the milliseconds stay and the weekday is worked out
    // anew.
    SystemTime next = time.AddSeconds(1);
    EXPECT_TRUE(sameSecond(next, at(2024, 1, 1, 0, 0, 0)));
    EXPECT_EQ(next.milliseconds, 250);
    EXPECT_EQ(next.dayOfWeek, 1) << "2024-01-01 was a Monday";
    EXPECT_TRUE(sameSecond(CMyTime(at(2024, 3, 1, 0, 0, 0)).SubtractSeconds(1), at(2024, 2, 29, 23, 59, 59)));
    // A daylight-saving night is no different.
    EXPECT_TRUE(sameSecond(CMyTime(at(2024, 3, 31, 1, 59, 59)).AddSeconds(1), at(2024, 3, 31, 2, 0, 0)));

    // Only the time of day counts, not the date 1-1-1: 23:59:59.250 less 1:02:03.500 is
    // 22:57:55.750.
    SystemTime of = at(1, 1, 1, 1, 2, 3);
    of.milliseconds = 500;
    const SystemTime back = time.SubtractTimeOfDay(of);
    EXPECT_TRUE(sameSecond(back, at(2023, 12, 31, 22, 57, 55)));
    EXPECT_EQ(back.milliseconds, 750);

    // 3 x 2.5 s = 7.5 s.
    const SystemTime scaled = time.SubtractScaled(3, 2.5f, at(2024, 1, 1, 0, 0, 5));
    EXPECT_TRUE(sameSecond(scaled, at(2023, 12, 31, 23, 59, 57)));
    EXPECT_EQ(scaled.milliseconds, 500);

    SystemTime later = t;
    later.milliseconds = 251;
    EXPECT_TRUE(CMyTime(later).IsLaterThan(t));
    EXPECT_TRUE(CMyTime(later).IsAtOrAfter(t));
    EXPECT_TRUE(time.IsEarlierThan(later));
    EXPECT_TRUE(time.IsAtOrBefore(t));
    EXPECT_FALSE(time.IsLaterThan(t));
}

TEST(MyTime, MillisecondsToStepsWrapsAtMidnight)
{
    struct Case {
        float step;
        SystemTime t1, t2;
        int expected;
    };
    // The first time less the second, divided by the step: 60 s / 2.5 s = 24. A negative
    // difference gains a day, so -1 s becomes 86399, and the result is cut to 16 bits, giving
    // 20863.
    const Case cases[] = {
        {1, at(2024, 1, 1, 0, 1, 0), at(2024, 1, 1, 0, 0, 0), 60},
        {2.5f, at(2024, 1, 1, 0, 1, 0), at(2024, 1, 1, 0, 0, 0), 24},
        {1, at(2024, 1, 2, 0, 0, 10), at(2024, 1, 1, 23, 59, 50), 20},
        {1, at(2024, 1, 1, 0, 0, 0), at(2024, 1, 1, 0, 0, 1), 86399 % 65536},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MillisecondsToSteps(c.step, c.t1, c.t2), c.expected) << c.expected;
    SystemTime bad = at(2024, 1, 1, 0, 1, 0);
    // 1000 is outside the valid 0..999, and such a time gives 0 steps.
    bad.milliseconds = 1000;
    EXPECT_EQ(MillisecondsToSteps(1, bad, at(2024, 1, 1, 0, 0, 0)), 0);
}

TEST(MyTime, TimeScaleTable)
{
    const int seconds[] = {1, 2, 5, 10, 20, 60, 300, 600, 1200, 3600};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(SecondsPerDivision(i), seconds[i]);
        EXPECT_EQ(PointsPerScreen(i), 6 * seconds[i] + 1);
    }
    // Outside the table the two functions fall back differently: to the 2 seconds of scale 1 and
    // the 7 points of scale 0.
    for (int other : {-1, 10, 99}) {
        EXPECT_EQ(SecondsPerDivision(other), 2);
        EXPECT_EQ(PointsPerScreen(other), 7);
    }
}

TEST(MyTime, TimeScrollBar)
{
    struct Case {
        int total, scale;
        bool follow;
        int end;
        TimeScroll expected;
    };
    // Without following, the position is the end less the page, 200 - 61 = 139, and not below 0:
    // 50 - 61 gives 0.
    const Case cases[] = {
        {500, 4, true, 200, {499, 61, 499, true}},   // live with "Auto Scroll": the newest end
        {500, 4, false, 200, {499, 61, 139, true}},  // the window ends at sample 200
        {50, 4, false, 50, {49, 61, 0, false}},      // fits on one screen
        {5, 0, false, 5, {4, 1, 4, true}},           // no scale: a page of one sample
        {0, 4, false, 0, {0, 61, 0, false}},
    };
    for (const Case& c : cases) {
        const TimeScroll s = ComputeTimeScroll(c.total, c.scale, c.follow, c.end);
        EXPECT_EQ(s.maximum, c.expected.maximum) << c.total;
        EXPECT_EQ(s.page, c.expected.page) << c.total;
        EXPECT_EQ(s.position, c.expected.position) << c.total;
        EXPECT_EQ(s.enabled, c.expected.enabled) << c.total;
    }
}
