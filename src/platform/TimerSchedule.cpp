#include "platform/TimerSchedule.h"

#include <algorithm>

namespace platform {
namespace {

std::int64_t slackNs(std::uint32_t intervalMs)
{
    return intervalMs < 20 ? 0 : std::int64_t(intervalMs) * TimerSchedule::kNsPerMs / 20;
}

// How long into a batch a timer still counts from the batch's start.
std::int64_t batchReachNs(std::uint32_t intervalMs)
{
    return std::int64_t(intervalMs) * TimerSchedule::kNsPerMs / 4;
}

} // namespace

std::vector<TimerSchedule::Entry>::iterator TimerSchedule::find(const MessageTarget& target, int id)
{
    return std::find_if(m_entries.begin(), m_entries.end(),
                        [&](const Entry& e) { return e.target == &target && e.id == id; });
}

std::vector<TimerSchedule::Entry>::const_iterator TimerSchedule::find(const MessageTarget& target, int id) const
{
    return std::find_if(m_entries.begin(), m_entries.end(),
                        [&](const Entry& e) { return e.target == &target && e.id == id; });
}

void TimerSchedule::remove(std::vector<Entry>::iterator it)
{
    *it = m_entries.back();
    m_entries.pop_back();
}

void TimerSchedule::beginBatch(std::int64_t now)
{
    if (m_batchDepth++ == 0)
        m_batchStart = now;
}

void TimerSchedule::endBatch()
{
    --m_batchDepth;
}

void TimerSchedule::arm(MessageTarget& target, int id, std::uint32_t ms, bool oneShot, std::int64_t now)
{
    // Within a batch, from its start: events handled one after another arm
    // their timers as of the wake, however long the handling of the ones
    // before them took (the whole program's status handling outlasts a
    // twentieth of a poll interval, and split a round of polls into more
    // wakes). Not past a quarter of the interval: a nested event loop
    // inside a batch arms its timers as of their own time.
    const bool fromBatch = m_batchDepth > 0 && slackNs(ms) > 0 && now - m_batchStart <= batchReachNs(ms);
    const std::int64_t from = fromBatch ? m_batchStart : now;
    const Entry entry{&target, id, ms, oneShot, from + std::int64_t(ms) * kNsPerMs, m_nextOrder++};
    if (auto it = find(target, id); it != m_entries.end())
        *it = entry;
    else
        m_entries.push_back(entry);
}

bool TimerSchedule::disarm(const MessageTarget& target, int id)
{
    const auto it = find(target, id);
    if (it == m_entries.end())
        return false;
    remove(it);
    return true;
}

void TimerSchedule::disarmAll(const MessageTarget& target)
{
    for (auto it = m_entries.begin(); it != m_entries.end();)
        if (it->target == &target)
            remove(it); // the last entry moved here: look at it again
        else
            ++it;
}

bool TimerSchedule::armed(const MessageTarget& target, int id) const
{
    return find(target, id) != m_entries.end();
}

std::int64_t TimerSchedule::wakeTime() const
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

std::optional<TimerSchedule::Due> TimerSchedule::takeDue(std::int64_t now)
{
    auto next = m_entries.end();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->due <= now
            && (next == m_entries.end() || it->due < next->due || (it->due == next->due && it->order < next->order)))
            next = it;
    if (next == m_entries.end())
        return std::nullopt;
    const Due due{next->target, next->id};
    if (next->oneShot) {
        remove(next); // gone before the handler, which may arm the id again
    } else {
        const std::int64_t interval = std::int64_t(next->interval) * kNsPerMs;
        next->due = next->due + interval > now ? next->due + interval : now + interval;
        next->order = m_nextOrder++;
    }
    return due;
}

} // namespace platform
