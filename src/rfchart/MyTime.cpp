/*
 * Turns calendar times into counts since 1970-01-01 and back, so that adding, subtracting and
 * comparing become integer arithmetic. The day number comes from daysFromCivil and its inverse
 * civilFromDays; the second and millisecond functions add the time of day on top, and CMyTime's
 * methods go through the millisecond pair. The splits into days and seconds round down, so counts
 * before 1970 work as well. The last part derives the chart's window size and scroll bar from a
 * table of time scales.
 */
#include "rfchart/MyTime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kMsPerDay = kSecondsPerDay * 1000;

// C++ division rounds towards zero, which would put the second before 1970 on day 0; floorDiv(-1,
// 86400) gives -1.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days since 1970-01-01 of a proleptic Gregorian date; fields out of range
// give some day, never undefined behaviour.
std::int64_t daysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d)
{
    // The year is counted from March, so the leap day falls at its end and the month lengths
    // follow one formula; January and February belong to the year before.
    y -= m <= 2;
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 2000-03-01 gives era 5 and day 0 of it: 5 * 146097 - 719468 = 11017.
    return era * 146097 + doe - 719468;
}

SystemTime civilFromDays(std::int64_t z)
{
    z += 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    SystemTime t;
    t.year = std::uint16_t(yoe + era * 400 + (m <= 2));
    t.month = std::uint16_t(m);
    t.day = std::uint16_t(d);
    // This is (days + 4) mod 7 with 0 for Sunday, rounded down so that days before 1970 also land
    // in 0..6.
    t.dayOfWeek = std::uint16_t(z - 719468 - floorDiv(z - 719468 + 4, 7) * 7 + 4); // 1970-01-01 was a Thursday
    return t;
}

} // namespace

std::int64_t timeToSeconds(const SystemTime& t)
{
    return daysFromCivil(t.year, t.month, t.day) * kSecondsPerDay + std::int64_t(t.hour) * 3600
         + std::int64_t(t.minute) * 60 + t.second;
}

SystemTime secondsToTime(std::int64_t seconds)
{
    const std::int64_t days = floorDiv(seconds, kSecondsPerDay);
    // An input of -1 gives day -1 and rest 86399, that is 1969-12-31 23:59:59.
    const std::int64_t rest = seconds - days * kSecondsPerDay;
    SystemTime t = civilFromDays(days);
    t.hour = std::uint16_t(rest / 3600);
    t.minute = std::uint16_t(rest / 60 % 60);
    t.second = std::uint16_t(rest % 60);
    return t;
}

std::int64_t timeToMilliseconds(const SystemTime& t)
{
    return timeToSeconds(t) * 1000 + t.milliseconds;
}

SystemTime millisecondsToTime(std::int64_t ms)
{
    const std::int64_t seconds = floorDiv(ms, 1000);
    SystemTime t = secondsToTime(seconds);
    t.milliseconds = std::uint16_t(ms - seconds * 1000);
    return t;
}

std::int64_t timeOfDayMilliseconds(const SystemTime& t)
{
    return ((std::int64_t(t.hour) * 60 + t.minute) * 60 + t.second) * 1000 + t.milliseconds;
}

SystemTime CMyTime::AddSeconds(std::int64_t n) const
{
    return millisecondsToTime(timeToMilliseconds(m_time) + n * 1000);
}

SystemTime CMyTime::SubtractSeconds(std::int64_t n) const
{
    return AddSeconds(-n);
}

SystemTime CMyTime::SubtractTimeOfDay(const SystemTime& t) const
{
    return millisecondsToTime(timeToMilliseconds(m_time) - timeOfDayMilliseconds(t));
}

SystemTime CMyTime::SubtractScaled(std::uint16_t count, float step, const SystemTime& t) const
{
    const float d = float(count) * step;
    if (!std::isfinite(d))
        return t;
    // Truncating and reducing a finite value first keeps the conversion to an integer in range; 3
    // steps of 0.5 give 1 second and 1500 % 1000 = 500 ms.
    const auto wrap = [](float v) { return std::int64_t(std::fmod(std::trunc(double(v)), 65536.0)); };
    const std::int64_t whole = wrap(d);
    const std::int64_t ms = wrap(1000.0f * d) % 1000;
    return millisecondsToTime(timeToMilliseconds(t) - whole * 1000 - ms);
}

bool CMyTime::IsLaterThan(const SystemTime& t) const { return timeToMilliseconds(m_time) > timeToMilliseconds(t); }
bool CMyTime::IsAtOrAfter(const SystemTime& t) const { return timeToMilliseconds(m_time) >= timeToMilliseconds(t); }
bool CMyTime::IsEarlierThan(const SystemTime& t) const { return timeToMilliseconds(m_time) < timeToMilliseconds(t); }
bool CMyTime::IsAtOrBefore(const SystemTime& t) const { return timeToMilliseconds(m_time) <= timeToMilliseconds(t); }

std::uint16_t MillisecondsToSteps(float step, const SystemTime& t1, const SystemTime& t2)
{
    if (std::abs(int(t1.milliseconds) - int(t2.milliseconds)) >= 1000 || !(step > 0) || !std::isfinite(step))
        return 0;
    // The dates play no part: 00:00:10 less 23:59:50 is -86380 s, and one day added makes it 20 s,
    // or 10 steps of 2 s.
    std::int64_t span = (timeOfDayMilliseconds(t1) - timeOfDayMilliseconds(t2)) % kMsPerDay;
    if (span < 0)
        span += kMsPerDay;
    const double steps = std::trunc(double(span) / (double(step) * 1000.0));
    return std::uint16_t(std::int64_t(std::fmod(steps, 65536.0)));
}

namespace {
constexpr int kSecondsPerDivision[kTimeScaleCount] = {1, 2, 5, 10, 20, 60, 300, 600, 1200, 3600};
}

int SecondsPerDivision(int index)
{
    return index >= 0 && index < kTimeScaleCount ? kSecondsPerDivision[index] : 2;
}

int PointsPerScreen(int index)
{
    // The extra point counts both ends of the plot: 6 divisions of 5 s take 31 samples.
    return index >= 0 && index < kTimeScaleCount ? kChartDivisions * kSecondsPerDivision[index] + 1 : 7;
}

TimeScroll ComputeTimeScroll(int total, int scale, bool followNewest, int end)
{
    TimeScroll s;
    s.maximum = std::max(total - 1, 0);
    s.page = scale >= 1 && scale <= kTimeScaleCount ? PointsPerScreen(scale - 1) : 1;
    if (followNewest) {
        s.position = s.maximum;
        s.enabled = true;
    } else if (total > s.page) {
        // With scale 2 a page is 13 samples, so a window ending at 50 starts at 37; when the
        // samples fit on one page the bar stays disabled at 0.
        s.position = std::max(end - s.page, 0);
        s.enabled = true;
    }
    return s;
}
