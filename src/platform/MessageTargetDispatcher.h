#pragma once
// The QObject that carries a target's events and Qt timers on its thread.
// Seen only by the message and timer code of the platform layer.
#include "platform/MessageTarget.h"

#include <QObject>

#include <cstdint>
#include <vector>

class QEvent;
class QTimerEvent;

namespace platform {

class MessageTarget::Dispatcher final : public QObject {
public:
    explicit Dispatcher(MessageTarget& owner);

    bool event(QEvent* e) override;

    void arm(int id, std::uint32_t ms, bool oneShot);
    bool disarm(int id);
    void disarmAll();
    bool armed(int id) const;

protected:
    void timerEvent(QTimerEvent* e) override;

private:
    // A target arms few ids at a time, re-arming them many times a second:
    // a flat list keeps that free of allocations.
    struct QtTimer {
        int id;
        int qtId;
        bool oneShot;
    };
    std::vector<QtTimer>::iterator find(int id);
    MessageTarget& owner_;
    std::vector<QtTimer> m_timers;
};

} // namespace platform
