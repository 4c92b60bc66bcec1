#pragma once
// Date arithmetic on local times, without any zone or daylight-saving
// correction: a time is a count on a plain calendar, as the recorder's files
// keep it. Also the chart's table of time scales.
#include "rfchart/SrRecords.h"

#include <cstdint>

// Whole seconds of a calendar time since 1970-01-01 00:00:00 (milliseconds
// dropped), and back; the day of the week is filled in.
std::int64_t timeToSeconds(const SystemTime& time);
SystemTime secondsToTime(std::int64_t seconds);
// The same in milliseconds.
std::int64_t timeToMilliseconds(const SystemTime& time);
SystemTime millisecondsToTime(std::int64_t ms);
// Milliseconds since midnight.
std::int64_t timeOfDayMilliseconds(const SystemTime& time);

class CMyTime {
public:
    CMyTime() = default;
    explicit CMyTime(const SystemTime& time) : m_time(time) {}
    virtual ~CMyTime() = default;

    const SystemTime& Time() const { return m_time; }

    SystemTime AddSeconds(std::int64_t n) const;
    SystemTime SubtractSeconds(std::int64_t n) const;
    // This time less the hours, minutes, seconds and milliseconds of `t`.
    SystemTime SubtractTimeOfDay(const SystemTime& t) const;
    // `t` less count x step seconds, the seconds and milliseconds each taken
    // modulo 65,536 first.
    SystemTime SubtractScaled(std::uint16_t count, float step, const SystemTime& t) const;

    bool IsLaterThan(const SystemTime& t) const;
    bool IsAtOrAfter(const SystemTime& t) const;
    bool IsEarlierThan(const SystemTime& t) const;
    bool IsAtOrBefore(const SystemTime& t) const;

private:
    SystemTime m_time;
};

// Steps of `step` seconds from t2 to t1, the span taken modulo one day; 0
// when the millisecond fields differ by 1000 or more.
std::uint16_t MillisecondsToSteps(float step, const SystemTime& t1, const SystemTime& t2);

// The chart's six grid divisions: seconds per division and one-second samples
// across the plot for scale index 0..9; any other index gives 2 and 7.
constexpr int kChartDivisions = 6;
constexpr int kTimeScaleCount = 10;
int SecondsPerDivision(int index);
int PointsPerScreen(int index);

// The time axis' scroll bar of a chart: range 0..maximum, page and position,
// shown disabled rather than hidden when it cannot scroll.
struct TimeScroll {
    int maximum = 0;
    int page = 1;
    int position = 0;
    bool enabled = false;
};
// `total` samples of the charted row, the form's scale 1..10, the end of the
// shown window; `followNewest` in the live chart with "Auto Scroll" set.
TimeScroll ComputeTimeScroll(int total, int scale, bool followNewest, int end);
