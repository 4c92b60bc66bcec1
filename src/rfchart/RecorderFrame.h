#pragma once
// What the recorder needs of the main frame. The frame implements it; until
// it does, the recorder gets the event texts, folders and labels it uses from
// here.
#include "rfchart/SrRecords.h"
#include "platform/MessageTarget.h"

#include <QString>

class QMenu;

#include <cstdint>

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

    // The message log's folder of that day, made to exist: here the date as
    // eight digits under the default MSG_LOG folder.
    virtual QString GetMessageLogDayFolder(const SystemTime& when) const;
    // The folder last chosen for saving or opening.
    virtual QString GetMessageLogFolder() const;
    virtual void SetMessageLogFolder(const QString& folder) { m_messageLogFolder = folder; }
    // "<group>/<channel>~<frequency>MHz"; empty when the plan has no such channel.
    virtual QString FormatGpChLabel(int /*destinationCode*/, int /*bandCode*/, int /*group*/, int /*channel*/) const
    {
        return QString();
    }
    // A popup menu a pane left open is closed before a question.
    virtual void CloseOpenPopupMenu() {}
    // The mark menu while it is open (null when it closed), so that a question can close it first.
    virtual void SetOpenPopupMenu(QMenu* /*menu*/, platform::Handle /*owner*/) {}
    // The receiver's socket window flagged it lost.
    virtual bool IsReceiverDisconnected(std::uint32_t /*address*/) const { return false; }
    // The status viewer refreshes its group-control buttons.
    virtual void UpdateGroupControlState() {}
    // WM_SELECTION_SYNC to the status viewer, the device tree and the property
    // list (operation, channel id; the list gets the channel's row position).
    virtual void SendSelectionSync(int /*operation*/, std::int32_t /*channelId*/) {}

private:
    QString m_messageLogFolder;
};

// The default folders under the user's Documents folder.
QString recorderProductFolder();
QString recorderMessageLogFolder();

// Event codes the recorder keeps in its alert history.
enum RecorderEventCode : int {
    EventCommunicationTimeout = 1,
    EventRfLevelExcessive = 10,
    EventQualityLevelLow = 12,
    EventRfLevelLow = 13,
    EventNoDataBeforeUpdate = 34,
    EventDeviceSearch = 35,
};
