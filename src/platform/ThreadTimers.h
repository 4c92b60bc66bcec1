#pragma once
// Every target timer of one thread on one Qt timer. A Qt timer per target
// timer was stopped and started again at every tick (a device poll re-arms
// its timer 20 times a second), and each started apart from the others woke
// the thread on its own. When each timer fires, and which fire in one wake,
// is the TimerSchedule's plan on the steady clock; this wakes the thread for it.
// Seen only by the timer code of the platform layer.
#include "platform/TimerSchedule.h"

#include <QObject>

#include <cstdint>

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
    // began, each as far as its slack: see TimerBatch.
    void beginBatch();
    void endBatch();

protected:
    void timerEvent(QTimerEvent* e) override;

private:
    // The Qt timer fires at the schedule's wake time; none when nothing is armed.
    void wakeWhenDue();
    // The same, unless it fires before that already.
    void wakeNoLaterThanDue();
    void wakeAt(std::int64_t at);

    TimerSchedule m_schedule;
    int m_qtTimer = 0;
    std::int64_t m_wakeAt = 0; // when the Qt timer fires, while there is one
};

} // namespace platform
