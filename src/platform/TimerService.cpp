/*
 * Two homes for message targets' timers. The real service keeps no table of its own: it forwards
 * to the ThreadTimers of the calling thread, and TimerBatch opens and closes a batch there. The
 * manual service keeps its entries in a map against a simulated clock, which block() moves without
 * firing and advance() moves while calling fire() for what falls due.
 */
#include "platform/TimerService.h"

#include "platform/Clock.h"
#include "platform/MessageTarget.h"
#include "platform/ThreadTimers.h"

#include <QDebug>
#include <QThread>

#include <algorithm>

namespace platform {

// Runs each target's timers in its thread's timer table, on its thread.
class QtTimerService final : public TimerService {
public:
    std::uint32_t now() const override { return tickCount(); }
    void arm(MessageTarget& t, int id, std::uint32_t ms, bool oneShot) override
    {
        if (t.m_thread != QThread::currentThread()) {
            qWarning("A timer cannot be armed from another thread than its target's");
            return;
        }
        ThreadTimers::current().arm(t, id, ms, oneShot);
    }
    bool disarm(MessageTarget& t, int id) override
    {
        // A thread with no table has no timer armed, so the answer is false and no table is made
        // just to ask.
        ThreadTimers* timers = ThreadTimers::ifAny();
        return timers && timers->disarm(t, id);
    }
    void disarmAll(MessageTarget& t) override
    {
        if (ThreadTimers* timers = ThreadTimers::ifAny())
            timers->disarmAll(t);
    }
    bool armed(const MessageTarget& t, int id) const override
    {
        const ThreadTimers* timers = ThreadTimers::ifAny();
        return timers && timers->armed(t, id);
    }
    void block(std::uint32_t ms) override { sleepMs(ms); }
};

TimerService& TimerService::real()
{
    static QtTimerService service;
    return service;
}

TimerBatch::TimerBatch() { ThreadTimers::current().beginBatch(); }

TimerBatch::~TimerBatch() { ThreadTimers::current().endBatch(); }

void TimerService::fire(MessageTarget& target, int id)
{
    target.onTimer(id);
}

void ManualTimerService::arm(MessageTarget& target, int id, std::uint32_t ms, bool oneShot)
{
    // An interval of 0 would leave a periodic timer due at the same moment after each firing, and
    // the loop in advance() would not end.
    const std::uint32_t interval = ms < 1 ? 1 : ms;
    m_timers[{&target, id}] = Entry{m_elapsed + interval, interval, oneShot, m_nextOrder++};
}

bool ManualTimerService::disarm(MessageTarget& target, int id)
{
    return m_timers.erase({&target, id}) > 0;
}

void ManualTimerService::disarmAll(MessageTarget& target)
{
    for (auto it = m_timers.begin(); it != m_timers.end();)
        it = it->first.first == &target ? m_timers.erase(it) : std::next(it);
}

bool ManualTimerService::armed(const MessageTarget& target, int id) const
{
    return m_timers.count({&target, id}) > 0;
}

void ManualTimerService::block(std::uint32_t ms)
{
    m_now += ms;
    m_elapsed += ms;
}

void ManualTimerService::advance(std::uint32_t ms)
{
    const std::uint64_t end = m_elapsed + ms;
    for (;;) {
        // Handlers change the table, so look for the next due timer afresh each time.
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            const Entry& e = it->second;
            if (e.due <= end && (next == m_timers.end() || e.due < next->second.due ||
                                 (e.due == next->second.due && e.order < next->second.order)))
                next = it;
        }
        if (next == m_timers.end())
            break;
        // Copied, because the entry is erased or changed below and the handler may change the
        // table again.
        auto [key, entry] = *next;
        // A timer that fell due during a block() fires now, late.
        const std::uint64_t at = std::max(entry.due, m_elapsed);
        m_now += static_cast<std::uint32_t>(at - m_elapsed);
        m_elapsed = at;
        // The table is brought up to date before the handler runs, so a handler that arms or stops
        // this same id has the last word.
        if (entry.oneShot) {
            m_timers.erase(next);
        } else {
            // Counted from the due time, not from the clock, so no period is lost: after
            // block(35), a 10 ms timer armed at 0 fires three times in advance(0), for 10, 20 and
            // 30, and is next due at 40.
            next->second.due += entry.interval;
            next->second.order = m_nextOrder++;
        }
        fire(*const_cast<MessageTarget*>(key.first), key.second);
    }
    // A handler that advanced the clock itself (a modal loop in a test) may
    // have gone past the end already; time never goes back.
    if (end > m_elapsed) {
        m_now += static_cast<std::uint32_t>(end - m_elapsed);
        m_elapsed = end;
    }
}

} // namespace platform
