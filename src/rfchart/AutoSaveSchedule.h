#pragma once
// When the recorder saves by itself: every interval, or once a day at up to
// five clock times. Knows no window and no timer: the chart form arms its
// timers and calls these with the wall clock's local time.
#include "config/AutoSaveSettings.h"
#include "rfchart/SrRecords.h"

#include <array>
#include <cstdint>

struct AutoSaveEntry {
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    int pending = 0;
    int armed = 0;
    SystemTime lastDue;
    SystemTime nextDue;
};

class AutoSaveSchedule {
public:
    static constexpr int kTimes = 5;

    // Recomputes the schedule of the current timing from `now`.
    void Arm(const AutoSaveSettings& settings, const SystemTime& now);
    // Everything back to 0; the due times stay.
    void Stop();
    void ArmAbsoluteTime(int k, const AutoSaveSettings& settings, const SystemTime& now);
    void DisarmAbsoluteTime(int k, const AutoSaveSettings& settings);
    // The once-a-second check: true when a save fell due (its entry is pending).
    bool Check(const AutoSaveSettings& settings, const SystemTime& now);
    // Takes one pending save (clearing it); false when none is left.
    bool TakePending(const AutoSaveSettings& settings);

    const AutoSaveEntry& interval() const { return m_interval; }
    const AutoSaveEntry& time(int k) const { return m_times[std::size_t(k)]; }

    // "hh:mm" read as the settings keep it: the first two characters and the
    // fourth and fifth.
    static void ParseTime(const QString& text, std::uint8_t& hour, std::uint8_t& minute);

private:
    // Enabled entries other than k that have k's text.
    bool sharedWithOther(int k, const AutoSaveSettings& settings) const;

    AutoSaveEntry m_interval;
    std::array<AutoSaveEntry, kTimes> m_times{};
};
