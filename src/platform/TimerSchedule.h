#pragma once
// The plan behind one thread's timers: which are armed, when the thread must
// wake and which timer fires next, on a clock of nanoseconds the caller
// passes in. A timer may fire up to a twentieth of its interval late (none
// below 20 ms), never early: timers due close together fire in one wake, and
// once together they stay together. A timer with none due near it fires on
// time; a one-shot timer with others due within half its interval after it
// fires as late as its slack lets it, so that groups re-armed at each wake
// draw together. One armed within a batch (of 20 ms or more) counts from the
// batch's start while the batch has run for less than a quarter of its
// interval. Kept apart from the Qt timer that wakes the thread
// (ThreadTimers), so that it can be stepped through chosen times.
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace platform {

class MessageTarget;

class TimerSchedule {
public:
    static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
    static constexpr std::int64_t kNsPerMs = 1'000'000;

    struct Due {
        MessageTarget* target;
        int id;
    };

    void arm(MessageTarget& target, int id, std::uint32_t ms, bool oneShot, std::int64_t now);
    bool disarm(const MessageTarget& target, int id);
    void disarmAll(const MessageTarget& target);
    bool armed(const MessageTarget& target, int id) const;
    // Between these, timers armed count from `now` of the outermost begin,
    // for a quarter of their interval.
    void beginBatch(std::int64_t now);
    void endBatch();

    // When the next wake fires the timers due then: the last due time no
    // timer has to wait past its slack for. kNever when nothing is armed.
    std::int64_t wakeTime() const;
    // The timer that fires next at `now`, taken: the earliest due (equal
    // times in arming order); a one-shot timer is gone, a periodic one is due
    // an interval later (one that fell behind does not fire twice to catch
    // up). None when no timer is due by `now`.
    std::optional<Due> takeDue(std::int64_t now);

private:
    struct Entry {
        MessageTarget* target;
        int id;
        std::uint32_t interval; // ms
        bool oneShot;
        std::int64_t due;    // ns
        std::uint64_t order; // arming order: equal due times fire in it
    };
    std::vector<Entry>::iterator find(const MessageTarget& target, int id);
    std::vector<Entry>::const_iterator find(const MessageTarget& target, int id) const;
    void remove(std::vector<Entry>::iterator it);

    std::vector<Entry> m_entries;
    std::uint64_t m_nextOrder = 0;
    int m_batchDepth = 0;
    std::int64_t m_batchStart = 0; // ns, while a batch is open
};

} // namespace platform
