#pragma once
// What the recorder needs of the main frame. The frame implements it; until
// it does, the recorder gets the event texts it records from here.
#include "platform/MessageTarget.h"

#include <QString>

class RecorderFrame {
public:
    virtual ~RecorderFrame() = default;
    // The message-log text of an event code; empty for codes without one.
    virtual QString GetEventMessageText(int code) const;
    // The RF chart view and frame of a mode (1 live, 0 files) that the chart
    // forms report to; none until the panes exist.
    virtual platform::Handle ChartViewHandle(int /*mode*/) const { return platform::kNoHandle; }
    virtual platform::Handle ChartFrameHandle(int /*mode*/) const { return platform::kNoHandle; }
    virtual bool IsOnline() const { return false; }
};

// Event codes the recorder keeps in its alert history.
enum RecorderEventCode : int {
    EventCommunicationTimeout = 1,
    EventRfLevelExcessive = 10,
    EventQualityLevelLow = 12,
    EventRfLevelLow = 13,
    EventNoDataBeforeUpdate = 34,
    EventDeviceSearch = 35,
};
