#pragma once
// The messages between a chart form, its view, its frame and its settings
// dialogs, and the records they carry.
#include "rfchart/SrRecords.h"

#include "controls/PaneMessages.h"
#include "platform/MessageTarget.h"
#include "status/StatusRecords.h"

#include <QString>

#include <cstdint>

// The chart forms' notices to their view and frame (WM_SR_SYNC): wParam is a SrSyncCode.
enum SrSyncCode : int {
    SyncButtonStates = 0,        // frame: the button byte
    SyncAddToSubMonitor = 1,
    SyncAddChart = 2,            // SubMonitorRequest
    SyncCloseSubChart = 3,       // SubMonitorRequest
    SyncSubMarksChanged = 4,
    SyncMainMarksChanged = 5,
    SyncAlertBucketsCopied = 6,
    SyncRecordingFlag = 7,
    SyncRefreshed = 8,
    SyncRowsRebuilt = 10,
    SyncFilesClosed = 11,
    SyncMoveChartUp = 12,
    SyncMoveChartDown = 13,
    SyncViewAll = 14,
    SyncZoom = 15,
    SyncAutoScroll = 16,
    SyncPosition = 17,
    SyncMarkRecord = 18,         // SrSyncRowNotice
    SyncMarkTimeRecord = 19,     // SrSyncSelectionNotice
    SyncMarkSelectRecord = 21,   // SrSyncRowNotice
    SyncSubMarksChangedOthers = 22,
    SyncMainMarksChangedOthers = 23,
    SyncSlotChanged = 24,
    SyncFocusNextChart = 25,     // frame
    SyncChartTouched = 26,
    SyncChannelStatus = 27,
    SyncHeaderTexts = 28,        // frame
    SyncDisplaySettingClosed = 29, // frame
    SyncAutoSaveSettingClosed = 30, // frame
    SyncHoldValues = 31,
    SyncAlertRecorded = 32,
};

// Registered once at program start (RegisterRecorderMessages) and afterwards
// looked up by these.
void RegisterRecorderMessages();
platform::MessageId WM_SR_DISPSET_CHANGED();
platform::MessageId WM_SR_DISPSET_CLOSE();
platform::MessageId WM_SR_AUTOSAVESET_CHANGED();
platform::MessageId WM_SR_AUTOSAVESET_CLOSE();

// A mark or row selection to bring the other charts' mark lists in step.
struct SrSyncRowNotice {
    std::int32_t slot = -1;
    std::int32_t chartIndex = 255;
    SystemTime time;
    std::int32_t kind = 0;
    std::int32_t highlightWanted = 0;
    std::int32_t updateHighlight = 0;
    std::int32_t selectOnly = 0;
    std::int32_t refillMarkList = 1;
};

// A selection made by a click on the graph or in a list.
struct SrSyncSelectionNotice {
    std::int32_t slot = -1;
    std::int32_t index = -1;
    std::int32_t chartIndex = 255;
    std::int32_t reserved1 = 0;
    std::int32_t reserved2 = 0;
    QString text;
    std::int32_t flag = 0;
};

// SubMonitorRequest, the channel or file to show in a sub chart, is the status
// viewer's record: its "Add to sub monitor" sends the same one.

// What one chart shows, for bringing the others in step.
struct ChartViewState {
    enum Part : int { All = 14, Zoom = 15, AutoScroll = 16, Position = 17 };
    std::int32_t mainChart = 0;
    std::int32_t chartIndex = 0;
    std::int32_t position = 0; // the end, plus 1 when it equals the sample count
    std::int32_t sampleCount = 0;
    std::int32_t zoomLevel = 0;
    std::int32_t autoScroll = 0;
    std::int32_t part = All;
};
