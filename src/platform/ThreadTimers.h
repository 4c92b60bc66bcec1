#pragma once
// Every target timer of one thread on one Qt timer. A Qt timer per target
// timer was stopped and started again at every tick (a device poll re-arms
// its timer 20 times a second), and each started apart from the others woke
// the thread on its own. Here a timer may fire up to a twentieth of its
// interval late (none below 20 ms), never early: timers due close together
// fire in one wake, and once together they stay together. A timer with none
// due near it fires on time; a one-shot timer with others due within half
// its interval after it fires as late as its slack lets it, so that groups
// re-armed at each wake draw together. One armed within a TimerBatch (of
// 20 ms or more) counts from the batch's start while the batch has run for
// less than a quarter of its interval.
// Seen only by the timer code of the platform layer.
#include <QObject>

#include <cstdint>
#include <vector>

class QTimerEvent;

namespace platform {

class MessageTarget;

class ThreadTimers final : public QObject {
public:
    // The calling thread's table, made on first use.
    static ThreadTimers& current();
    // The calling thread's table when it has one (none once the thread's storage is gone).
    static ThreadTimers* ifAny();

    void arm(MessageTarget& target, int id, std::uint32_t ms, bool oneShot);
    bool disarm(const MessageTarget& target, int id);
    void disarmAll(const MessageTarget& target);
    bool armed(const MessageTarget& target, int id) const;
    // Between these, the timers armed count from when the outermost batch
    // began, for a while: see TimerBatch.
    void beginBatch();
    void endBatch();

protected:
    void timerEvent(QTimerEvent* e) override;

private:
    struct Entry {
        MessageTarget* target;
        int id;
        std::uint32_t interval; // ms
        bool oneShot;
        std::int64_t due;    // ns on the steady clock
        std::uint64_t order; // arming order: equal due times fire in it
    };
    std::vector<Entry>::iterator find(const MessageTarget& target, int id);
    std::vector<Entry>::const_iterator find(const MessageTarget& target, int id) const;
    void remove(std::vector<Entry>::iterator it);
    // When the next wake fires the timers due then: the last due time no
    // timer has to wait past its slack for.
    std::int64_t wakeTime() const;
    // The Qt timer fires at wakeTime(); none when nothing is armed.
    void wakeWhenDue();
    // The same, unless it fires before wakeTime() already.
    void wakeNoLaterThanDue();
    void wakeAt(std::int64_t at);

    std::vector<Entry> m_entries;
    std::uint64_t m_nextOrder = 0;
    int m_batchDepth = 0;
    std::int64_t m_batchStart = 0; // ns, while a batch is open
    int m_qtTimer = 0;
    std::int64_t m_wakeAt = 0; // when the Qt timer fires, while there is one
};

} // namespace platform
