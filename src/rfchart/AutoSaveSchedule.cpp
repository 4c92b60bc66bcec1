/*
 * Works out when automatic saves fall due, either at a repeating interval or at set times of day,
 * with saveTiming 0 choosing the interval. Arming turns the setting texts into entries holding
 * their next due time. Check then compares those with the current time, marks due entries as
 * pending and moves them on, and TakePending hands the marks out and clears them. Both must be
 * given the same mode that was armed, because each looks only at that mode's entries.
 */
#include "rfchart/AutoSaveSchedule.h"

#include "rfchart/MyTime.h"

namespace {

constexpr std::int64_t kDay = 86400;

// Bit k of the mask belongs to slot k, so a mask of 5 enables slots 0 and 2.
bool enabled(const AutoSaveSettings& s, int k) { return (s.absoluteTimeMask >> k) & 1u; }

SystemTime wholeSecond(SystemTime t)
{
    t.milliseconds = 0;
    return t;
}

// Today at hh:mm, or tomorrow when that is not later than now.
SystemTime nextAt(const SystemTime& now, int hour, int minute)
{
    SystemTime due = now;
    due.hour = std::uint16_t(hour);
    due.minute = std::uint16_t(minute);
    due.second = 0;
    due.milliseconds = 0;
    // Equality counts as past: armed at 10:00 for 10:00, the entry first falls due tomorrow.
    if (timeToSeconds(due) <= timeToSeconds(now))
        due = secondsToTime(timeToSeconds(due) + kDay);
    return secondsToTime(timeToSeconds(due));
}

} // namespace

void AutoSaveSchedule::ParseTime(const QString& text, std::uint8_t& hour, std::uint8_t& minute)
{
    // Reads fixed positions and skips the character between them, so "07:45" gives 7 and 45.
    // Digits that cannot be parsed give 0.
    hour = std::uint8_t(text.mid(0, 2).toInt());
    minute = std::uint8_t(text.mid(3, 2).toInt());
}

void AutoSaveSchedule::Arm(const AutoSaveSettings& settings, const SystemTime& nowIn)
{
    SystemTime now = wholeSecond(nowIn);
    if (settings.saveTiming != 0) {
        now.second = 0;
        std::array<bool, kTimes> on{};
        for (int k = 0; k < kTimes; ++k)
            on[std::size_t(k)] = enabled(settings, k);
        // One entry serves a time that several name.
        for (int i = 0; i < kTimes - 1; ++i)
            for (int j = i + 1; j < kTimes; ++j)
                if (on[std::size_t(i)] && on[std::size_t(j)]
                    && settings.absoluteTimes[std::size_t(i)] == settings.absoluteTimes[std::size_t(j)])
                    on[std::size_t(j)] = false;
        for (int k = 0; k < kTimes; ++k) {
            if (!on[std::size_t(k)])
                continue;
            AutoSaveEntry& e = m_times[std::size_t(k)];
            ParseTime(settings.absoluteTimes[std::size_t(k)], e.hour, e.minute);
            e.lastDue = now;
            e.nextDue = nextAt(now, e.hour, e.minute);
            e.armed = 1;
            e.pending = 0;
        }
    } else {
        ParseTime(settings.interval, m_interval.hour, m_interval.minute);
        m_interval.lastDue = now;
        // The first save comes one full interval from now; "01:30" gives (1 * 60 + 30) * 60 = 5400
        // seconds.
        m_interval.nextDue =
            secondsToTime(timeToSeconds(now) + (std::int64_t(m_interval.hour) * 60 + m_interval.minute) * 60);
        m_interval.armed = 1;
        m_interval.pending = 0;
    }
}

void AutoSaveSchedule::Stop()
{
    // Zeroing hour and minute is what halts the interval, since Check tests those and not its
    // armed flag. The slots are listed by hand, so the list must follow any change to kTimes.
    for (AutoSaveEntry* e : {&m_interval, &m_times[0], &m_times[1], &m_times[2], &m_times[3], &m_times[4]}) {
        e->hour = e->minute = 0;
        e->pending = e->armed = 0;
    }
}

bool AutoSaveSchedule::sharedWithOther(int k, const AutoSaveSettings& settings) const
{
    // Slot k's own mask bit is not consulted, so the answer is the same whether or not that bit
    // has been changed yet.
    for (int i = 0; i < kTimes; ++i)
        if (i != k && enabled(settings, i)
            && settings.absoluteTimes[std::size_t(i)] == settings.absoluteTimes[std::size_t(k)])
            return true;
    return false;
}

void AutoSaveSchedule::ArmAbsoluteTime(int k, const AutoSaveSettings& settings, const SystemTime& nowIn)
{
    if (k < 0 || k >= kTimes || sharedWithOther(k, settings))
        return;
    SystemTime now = wholeSecond(nowIn);
    now.second = 0;
    AutoSaveEntry& e = m_times[std::size_t(k)];
    ParseTime(settings.absoluteTimes[std::size_t(k)], e.hour, e.minute);
    e.lastDue = now;
    e.nextDue = nextAt(now, e.hour, e.minute);
    e.armed = 1;
    e.pending = 0;
}

void AutoSaveSchedule::DisarmAbsoluteTime(int k, const AutoSaveSettings& settings)
{
    // A time that another enabled slot also names leaves the entry untouched, still armed if it
    // was.
    if (k < 0 || k >= kTimes || sharedWithOther(k, settings))
        return;
    AutoSaveEntry& e = m_times[std::size_t(k)];
    e.hour = e.minute = 0;
    e.pending = e.armed = 0;
}

bool AutoSaveSchedule::Check(const AutoSaveSettings& settings, const SystemTime& nowIn)
{
    const SystemTime now = wholeSecond(nowIn);
    const std::int64_t t = timeToSeconds(now);
    bool due = false;
    if (settings.saveTiming == 0) {
        AutoSaveEntry& e = m_interval;
        // An interval of 0:00 counts as none; without this test it would be due at every check.
        if ((e.hour || e.minute) && timeToSeconds(e.nextDue) <= t) {
            e.lastDue = e.nextDue;
            e.pending = 1;
            // Counts from the time of the check, not from the missed due time: a 30 minute
            // interval due at 10:00 but checked at 10:07 is next due at 10:37.
            e.nextDue = secondsToTime(t + (std::int64_t(e.hour) * 60 + e.minute) * 60);
            e.nextDue.dayOfWeek = 0;
            due = true;
        }
    } else {
        // The loop goes on after a hit so that every due slot is marked and advanced in the same
        // call.
        for (AutoSaveEntry& e : m_times) {
            if (!e.armed || timeToSeconds(e.nextDue) > t)
                continue;
            e.lastDue = e.nextDue;
            e.pending = 1;
            // Adding a day to the due time itself keeps the set clock time however late the check
            // runs.
            e.nextDue = secondsToTime(timeToSeconds(e.nextDue) + kDay);
            due = true;
        }
    }
    return due;
}

bool AutoSaveSchedule::TakePending(const AutoSaveSettings& settings)
{
    if (settings.saveTiming == 0) {
        if (!m_interval.pending)
            return false;
        m_interval.pending = 0;
        return true;
    }
    // One call clears one slot, the lowest pending, so two slots that fell due together take two
    // calls.
    for (AutoSaveEntry& e : m_times)
        if (e.pending) {
            e.pending = 0;
            return true;
        }
    return false;
}
