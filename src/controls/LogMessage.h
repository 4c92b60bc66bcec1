#pragma once
// Program events for the message log. Every subsystem reports through
// sendLogMessage: WM_LOG_MESSAGE is sent, not posted, and the texts stay the
// sender's (the log copies them).
#include "controls/PaneMessages.h"

#include <QString>

struct LogMessageText final : platform::MessagePayload {
    LogMessageText(QString d, QString m) : device(std::move(d)), message(std::move(m)) {}
    QString device;
    QString message; // line feeds split it into rows
};

// `log` is the message log's list form (the main frame's GetMessageLogWnd);
// nothing happens while it does not exist.
inline void sendLogMessage(platform::Handle log, const QString& device, const QString& message)
{
    platform::sendMessage(log, platform::Message(WM_LOG_MESSAGE, 0, 0,
                                                 platform::makePayload<LogMessageText>(device, message)));
}
