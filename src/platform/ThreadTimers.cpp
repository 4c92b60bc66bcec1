#include "platform/ThreadTimers.h"

#include "platform/MessageTarget.h"

#include <QTimerEvent>

#include <algorithm>
#include <chrono>
#include <limits>

namespace platform {
namespace {

constexpr std::int64_t kNsPerMs = 1'000'000;
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t slackNs(std::uint32_t intervalMs)
{
    return intervalMs < 20 ? 0 : std::int64_t(intervalMs) * kNsPerMs / 20;
}

// How long into a batch a timer still counts from the batch's start.
std::int64_t batchReachNs(std::uint32_t intervalMs)
{
    return std::int64_t(intervalMs) * kNsPerMs / 4;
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

std::vector<ThreadTimers::Entry>::iterator ThreadTimers::find(const MessageTarget& target, int id)
{
    return std::find_if(m_entries.begin(), m_entries.end(),
                        [&](const Entry& e) { return e.target == &target && e.id == id; });
}

std::vector<ThreadTimers::Entry>::const_iterator ThreadTimers::find(const MessageTarget& target, int id) const
{
    return std::find_if(m_entries.begin(), m_entries.end(),
                        [&](const Entry& e) { return e.target == &target && e.id == id; });
}

void ThreadTimers::remove(std::vector<Entry>::iterator it)
{
    *it = m_entries.back();
    m_entries.pop_back();
}

void ThreadTimers::beginBatch()
{
    if (m_batchDepth++ == 0)
        m_batchStart = nowNs();
}

void ThreadTimers::endBatch()
{
    --m_batchDepth;
}

void ThreadTimers::arm(MessageTarget& target, int id, std::uint32_t ms, bool oneShot)
{
    // Within a batch, from its start: events handled one after another arm
    // their timers as of the wake, however long the handling of the ones
    // before them took (the whole program's status handling outlasts a
    // twentieth of a poll interval, and split a round of polls into more
    // wakes). Not past a quarter of the interval: a nested event loop
    // inside a batch arms its timers as of their own time.
    const std::int64_t now = nowNs();
    const bool fromBatch = m_batchDepth > 0 && slackNs(ms) > 0 && now - m_batchStart <= batchReachNs(ms);
    const std::int64_t from = fromBatch ? m_batchStart : now;
    const Entry entry{&target, id, ms, oneShot, from + std::int64_t(ms) * kNsPerMs, m_nextOrder++};
    if (auto it = find(target, id); it != m_entries.end())
        *it = entry;
    else
        m_entries.push_back(entry);
    // A timer due just after the others moves their wake on to it.
    wakeWhenDue();
}

bool ThreadTimers::disarm(const MessageTarget& target, int id)
{
    const auto it = find(target, id);
    if (it == m_entries.end())
        return false;
    remove(it);
    wakeWhenDue();
    return true;
}

void ThreadTimers::disarmAll(const MessageTarget& target)
{
    for (auto it = m_entries.begin(); it != m_entries.end();)
        if (it->target == &target)
            remove(it); // the last entry moved here: look at it again
        else
            ++it;
    wakeWhenDue();
}

bool ThreadTimers::armed(const MessageTarget& target, int id) const
{
    return find(target, id) != m_entries.end();
}

std::int64_t ThreadTimers::wakeTime() const
{
    // No timer may wait past its slack; within that the wake waits for the
    // last timer due, so that a timer alone fires on time.
    const Entry* first = nullptr; // the one that may wait least
    for (const Entry& e : m_entries)
        if (!first || e.due + slackNs(e.interval) < first->due + slackNs(first->interval))
            first = &e;
    if (!first)
        return kNever;
    const std::int64_t limit = first->due + slackNs(first->interval);
    const std::int64_t near = first->due + std::int64_t(first->interval) * kNsPerMs / 2;
    std::int64_t at = first->due;
    bool later = false;
    for (const Entry& e : m_entries) {
        if (e.due <= limit)
            at = std::max(at, e.due);
        else if (e.due <= near)
            later = true;
    }
    // Groups of one-shot timers re-armed at each wake (a round of polls a
    // late reply split off) draw together again: with another group due
    // within half its interval, the earlier one fires as late as its slack
    // lets it, a slack nearer the later one each round, until they are one.
    if (later && first->oneShot)
        at = limit;
    return at;
}

void ThreadTimers::wakeWhenDue()
{
    const std::int64_t at = wakeTime();
    if (at == kNever) {
        if (m_qtTimer)
            killTimer(m_qtTimer); // nothing armed: nothing wakes the thread
        m_qtTimer = 0;
    } else if (!m_qtTimer || m_wakeAt != at) {
        wakeAt(at);
    }
}

void ThreadTimers::wakeNoLaterThanDue()
{
    const std::int64_t at = wakeTime();
    if (at != kNever && (!m_qtTimer || m_wakeAt > at))
        wakeAt(at);
}

void ThreadTimers::wakeAt(std::int64_t at)
{
    if (m_qtTimer)
        killTimer(m_qtTimer);
    const std::int64_t ms = std::max<std::int64_t>(0, (at - nowNs() + kNsPerMs - 1) / kNsPerMs);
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
    for (;;) {
        const std::int64_t now = nowNs();
        auto next = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->due <= now && (next == m_entries.end() || it->due < next->due
                                   || (it->due == next->due && it->order < next->order)))
                next = it;
        if (next == m_entries.end())
            break;
        MessageTarget& target = *next->target;
        const int id = next->id;
        if (next->oneShot) {
            remove(next); // gone before the handler, which may arm the id again
        } else {
            // A periodic timer that fell behind does not fire twice to catch up.
            const std::int64_t interval = std::int64_t(next->interval) * kNsPerMs;
            next->due = next->due + interval > now ? next->due + interval : now + interval;
            next->order = m_nextOrder++;
        }
        // Re-armed only when a handler's timer comes before it: one or two
        // Qt timers a wake, not one a handler.
        wakeNoLaterThanDue();
        target.onTimer(id);
    }
    // The wake may have been armed for the rest of this one: armed again for the next.
    wakeWhenDue();
}

} // namespace platform
