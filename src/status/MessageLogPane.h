#pragma once
// What the main frame needs of the message frame of pane 1520.
#include "platform/MessageTarget.h"

#include <QString>

class QDateTime;
class StatusAlertViewer;

class MessageLogPane {
public:
    virtual ~MessageLogPane() = default;
    virtual QString EventMessageText(int code) const = 0;
    // Makes the log folder of that day exist; GetLogFolder then names it.
    virtual void EnsureLogFolder(const QDateTime& when) = 0;
    virtual QString GetLogFolder() const = 0;
    // The list form, which gets the alert events and every log message.
    virtual platform::Handle MessageLogHandle() const = 0;
    // The alert viewer, the second receiver of every alert event.
    virtual platform::Handle AlertViewerHandle() const = 0;
    // The alert viewer, which relabels its rows when a receiver is renamed.
    virtual StatusAlertViewer* AlertViewer() = 0;
};
