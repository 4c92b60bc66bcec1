#include "platform/TimerService.h"

#include "platform/MessageTarget.h"

namespace platform {

void TimerService::fire(MessageTarget& target, int id)
{
    target.onTimer(id);
}

void ManualTimerService::arm(MessageTarget& target, int id, std::uint32_t ms, bool oneShot)
{
    const std::uint32_t interval = ms < 1 ? 1 : ms;
    timers_[{&target, id}] = Entry{elapsed_ + interval, interval, oneShot, nextOrder_++};
}

bool ManualTimerService::disarm(MessageTarget& target, int id)
{
    return timers_.erase({&target, id}) > 0;
}

void ManualTimerService::disarmAll(MessageTarget& target)
{
    for (auto it = timers_.begin(); it != timers_.end();)
        it = it->first.first == &target ? timers_.erase(it) : std::next(it);
}

bool ManualTimerService::armed(const MessageTarget& target, int id) const
{
    return timers_.count({&target, id}) > 0;
}

void ManualTimerService::advance(std::uint32_t ms)
{
    const std::uint64_t end = elapsed_ + ms;
    for (;;) {
        // Handlers change the table, so look for the next due timer afresh each time.
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            const Entry& e = it->second;
            if (e.due <= end && (next == timers_.end() || e.due < next->second.due ||
                                 (e.due == next->second.due && e.order < next->second.order)))
                next = it;
        }
        if (next == timers_.end())
            break;
        auto [key, entry] = *next;
        now_ += static_cast<std::uint32_t>(entry.due - elapsed_);
        elapsed_ = entry.due;
        if (entry.oneShot) {
            timers_.erase(next);
        } else {
            next->second.due += entry.interval;
            next->second.order = nextOrder_++;
        }
        fire(*const_cast<MessageTarget*>(key.first), key.second);
    }
    now_ += static_cast<std::uint32_t>(end - elapsed_);
    elapsed_ = end;
}

} // namespace platform
