#include "platform/ThreadTimers.h"

#include "platform/MessageTarget.h"

#include <QTimerEvent>

#include <algorithm>
#include <chrono>

namespace platform {
namespace {

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The pointer outlives the table's owner, so a target destroyed after the
// thread's storage (a static one at exit) finds no table instead of a dead one.
thread_local ThreadTimers* t_timers = nullptr;

struct Owner {
    ~Owner()
    {
        delete t_timers;
        t_timers = nullptr;
    }
};
thread_local Owner t_owner;

} // namespace

ThreadTimers& ThreadTimers::current()
{
    if (!t_timers) {
        static_cast<void>(&t_owner); // made with the thread's first table
        t_timers = new ThreadTimers;
    }
    return *t_timers;
}

ThreadTimers* ThreadTimers::ifAny()
{
    return t_timers;
}

void ThreadTimers::beginBatch()
{
    m_schedule.beginBatch(nowNs());
}

void ThreadTimers::endBatch()
{
    m_schedule.endBatch();
}

void ThreadTimers::arm(MessageTarget& target, int id, std::uint32_t ms, bool oneShot)
{
    m_schedule.arm(target, id, ms, oneShot, nowNs());
    // A timer due just after the others moves their wake on to it.
    wakeWhenDue();
}

bool ThreadTimers::disarm(const MessageTarget& target, int id)
{
    if (!m_schedule.disarm(target, id))
        return false;
    wakeWhenDue();
    return true;
}

void ThreadTimers::disarmAll(const MessageTarget& target)
{
    m_schedule.disarmAll(target);
    wakeWhenDue();
}

bool ThreadTimers::armed(const MessageTarget& target, int id) const
{
    return m_schedule.armed(target, id);
}

void ThreadTimers::wakeWhenDue()
{
    const std::int64_t at = m_schedule.wakeTime();
    if (at == TimerSchedule::kNever) {
        if (m_qtTimer)
            killTimer(m_qtTimer); // nothing armed: nothing wakes the thread
        m_qtTimer = 0;
    } else if (!m_qtTimer || m_wakeAt != at) {
        wakeAt(at);
    }
}

void ThreadTimers::wakeNoLaterThanDue()
{
    const std::int64_t at = m_schedule.wakeTime();
    if (at != TimerSchedule::kNever && (!m_qtTimer || m_wakeAt > at))
        wakeAt(at);
}

void ThreadTimers::wakeAt(std::int64_t at)
{
    if (m_qtTimer)
        killTimer(m_qtTimer);
    const std::int64_t ms
        = std::max<std::int64_t>(0, (at - nowNs() + TimerSchedule::kNsPerMs - 1) / TimerSchedule::kNsPerMs);
    m_qtTimer = startTimer(std::chrono::milliseconds(ms), Qt::PreciseTimer);
    m_wakeAt = at;
}

void ThreadTimers::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != m_qtTimer)
        return;
    // Qt does not deliver a timer again while its handler runs: the rest of
    // the wake goes on a timer of its own, so that a handler that runs a
    // nested event loop (a modal dialog) leaves the other timers running.
    killTimer(m_qtTimer);
    m_qtTimer = 0;
    while (const std::optional<TimerSchedule::Due> due = m_schedule.takeDue(nowNs())) {
        // Re-armed only when a handler's timer comes before it: one or two
        // Qt timers a wake, not one a handler.
        wakeNoLaterThanDue();
        due->target->onTimer(due->id);
    }
    // The wake may have been armed for the rest of this one: armed again for the next.
    wakeWhenDue();
}

} // namespace platform
