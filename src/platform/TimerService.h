#pragma once
// Where a MessageTarget's timers run. The real service runs them on Qt's event
// loop; a manual one lets a test step a timer-driven engine through simulated
// time without waiting.
#include <cstdint>
#include <map>
#include <utility>

namespace platform {

class MessageTarget;

class TimerService {
public:
    virtual ~TimerService() = default;
    // Milliseconds on this service's clock (wraps like tickCount()).
    virtual std::uint32_t now() const = 0;
    // Arms (or re-arms) timer `id` of `target`; ms is at least 1.
    virtual void arm(MessageTarget& target, int id, std::uint32_t ms, bool oneShot) = 0;
    virtual bool disarm(MessageTarget& target, int id) = 0;
    virtual void disarmAll(MessageTarget& target) = 0;
    virtual bool armed(const MessageTarget& target, int id) const = 0;
    // Blocks the caller for ms on this clock; no timer fires meanwhile.
    virtual void block(std::uint32_t ms) = 0;

    // The service of every target that was not given another.
    static TimerService& real();

protected:
    static void fire(MessageTarget& target, int id);
};

// While one lives on a thread, a timer of 20 ms or more armed there on the
// real service counts from when the outermost one was made, as long as that
// was less than a quarter of the timer's interval ago. Made around a batch
// of events handled in one wake, the batch's own handling time does not
// spread apart timers its events arm for the same interval: they stay due
// together, and fire in one wake again.
class TimerBatch {
public:
    TimerBatch();
    ~TimerBatch();
    TimerBatch(const TimerBatch&) = delete;
    TimerBatch& operator=(const TimerBatch&) = delete;
};

// Simulated time for tests: nothing fires until advance() is called. Must
// outlive the targets that use it. UI thread only.
class ManualTimerService final : public TimerService {
public:
    explicit ManualTimerService(std::uint32_t start = 0) : m_now(start) {}

    std::uint32_t now() const override { return m_now; }
    void arm(MessageTarget& target, int id, std::uint32_t ms, bool oneShot) override;
    bool disarm(MessageTarget& target, int id) override;
    void disarmAll(MessageTarget& target) override;
    bool armed(const MessageTarget& target, int id) const override;
    // Moves the clock on at once; timers that fell due fire at the next advance().
    void block(std::uint32_t ms) override;

    // Moves the clock on by ms, firing every timer that falls due on the way in
    // the order of due time (equal times in arming order); a periodic timer
    // fires as often as it falls due. Handlers may arm and stop timers.
    void advance(std::uint32_t ms);

private:
    struct Entry {
        std::uint64_t due;
        std::uint32_t interval;
        bool oneShot;
        std::uint64_t order;
    };
    std::map<std::pair<const MessageTarget*, int>, Entry> m_timers;
    std::uint64_t m_elapsed = 0; // not wrapping, for ordering
    std::uint32_t m_now;
    std::uint64_t m_nextOrder = 0;
};

} // namespace platform
