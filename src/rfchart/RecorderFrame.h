#pragma once
// What the recorder needs of the main frame; the frame implements it.
#include "rfchart/RecorderEventTexts.h"
#include "rfchart/SrRecords.h"
#include "platform/MessageTarget.h"

#include <QString>

#include <cstdint>

class QMenu;

class RecorderFrame : public RecorderEventTexts {
public:
    virtual ~RecorderFrame() = default;
    // The RF chart view and frame of a mode (1 live, 0 files) that the chart
    // forms report to; none until the panes exist.
    virtual platform::Handle ChartViewHandle(int mode) const = 0;
    virtual platform::Handle ChartFrameHandle(int mode) const = 0;
    // A chart frame announces itself while it is built, before the main
    // frame holds the pane: the first button states its main chart reports
    // while being set up reach it.
    virtual void ChartFrameCreated(int mode, platform::Handle frame) = 0;
    virtual bool IsOnline() const = 0;

    // The message log's folder of that day, made to exist.
    virtual QString GetMessageLogDayFolder(const SystemTime& when) const = 0;
    // The folder last chosen for saving or opening.
    virtual QString GetMessageLogFolder() const = 0;
    virtual void SetMessageLogFolder(const QString& folder) = 0;
    // "<group>/<channel>~<frequency>MHz"; empty when the plan has no such channel.
    virtual QString FormatGpChLabel(int destinationCode, int bandCode, int group, int channel) const = 0;
    // A popup menu a pane left open is closed before a question.
    virtual void CloseOpenPopupMenu() = 0;
    // The mark menu while it is open (null when it closed), so that a question can close it first.
    virtual void SetOpenPopupMenu(QMenu* menu, platform::Handle owner) = 0;
    // The receiver's socket window flagged it lost.
    virtual bool IsReceiverDisconnected(std::uint32_t address) const = 0;
    // The status viewer refreshes its group-control buttons.
    virtual void UpdateGroupControlState() = 0;
    // The channel list's selection, announced to the panes that list channels
    // (operation, channel id).
    virtual void SendSelectionSync(int operation, std::int32_t channelId) = 0;
};

// The default folders under the user's Documents folder.
QString recorderProductFolder();
QString recorderMessageLogFolder();
// The recorder's own day folder (the date as eight digits under the default
// MSG_LOG folder), made to exist: where it keeps logs without a message log.
QString recorderMessageLogDayFolder(const SystemTime& when);
