#pragma once
// The recorder's event codes, and where it gets the message-log text of one:
// the main frame for the live chart, the chart a file is read into for the
// file.
#include <QString>

class RecorderEventTexts {
public:
    virtual QString GetEventMessageText(int code) const = 0;

protected:
    ~RecorderEventTexts() = default;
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
