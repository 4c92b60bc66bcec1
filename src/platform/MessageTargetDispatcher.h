#pragma once
// The QObject that carries a target's events on its thread.
// Seen only by the message code of the platform layer.
#include "platform/MessageTarget.h"

#include <QObject>

class QEvent;

namespace platform {

class MessageTarget::Dispatcher final : public QObject {
public:
    explicit Dispatcher(MessageTarget& owner);

    bool event(QEvent* e) override;

private:
    MessageTarget& owner_;
};

} // namespace platform
