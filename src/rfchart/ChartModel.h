#pragma once
// The state of one RF chart, apart from its widgets: which chart it is, the
// charted row, the shown window over that row's samples, the picked mark and
// alert, and the capture. The chart's parts read and change it here; the form
// follows its signals.
#include "rfchart/ChartWindowCounts.h"
#include "rfchart/SrRecords.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>

class CXListBox;

// The shown window over the charted row's samples, and what was drawn of it.
struct ChartSpan {
    ChartWindowCounts counts;
    int timeDivision = 6;
    bool timeDivisionChanging = false;
    SystemTime firstVisible, lastVisible, firstSample, lastSample;
    int countUpToRight = 0; // K
    int previousCount = 0;
    bool atStart = false;
    // A refresh is being prepared; the refresh tick waits for it.
    bool refreshing = false;
    std::uint8_t maxHold = 0, minHold = 255;
    std::array<QString, 3> labels;
};

// The mark picked on the plot or in the mark list, and the alert picked in the
// alert list.
struct ChartSelection {
    int markIndex = -1;
    SystemTime markTime;
    int markNumber = -1;
    int markKind = 0;
    bool rightClickHighlight = false;
    bool leftHighlight = false;
    QString alertText;
};

// The capture clock, and who started it.
struct ChartCaptureState {
    bool running = false;
    int requester = 1;
    bool keepData = false;
    bool recording = false;
    bool startPending = false;
};

// What the view asked of the next refresh, and whether the chart reports its
// changes to it.
struct ChartViewRequests {
    bool repaint = false;
    bool alertRebuild = false;
    int report = 1;
    int syncEnabled = 1;
};

class ChartModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kMainChart = 255;
    static constexpr int kSubCharts = 11;

    enum Mode : int { FileMode = 0, LiveMode = 1 };
    // Who started a capture.
    enum CaptureRequester : int { RequesterRestart = 0, RequesterOperator = 1, RequesterOnline = 2 };
    // Who asks QueryClose.
    enum CloseCaller : int { CallerOrdinary = 0, CallerClearAll = 1, CallerProgramClose = 2 };
    // AskSaveCaptureData and CStatusEditorList.
    enum SaveAnswer : int { AnswerDontSave = 0, AnswerSave = 1, AnswerCancel = 2 };
    // What the time scroll bar asks for.
    enum TimeScrollRequest : int {
        LineLeft,
        LineRight,
        PageLeft,
        PageRight,
        ThumbTrack,
        ThumbPosition,
        EndScroll,
        OtherScroll
    };

    // `chartNumber` is kMainChart or 0 to 10.
    ChartModel(int mode, int chartNumber);

    int mode() const { return m_mode; }
    bool live() const { return m_mode == LiveMode; }
    bool isMainChart() const { return m_chartNumber == kMainChart; }
    int chartNumber() const { return m_chartNumber; }

    // The list whose rows hold the charted data: the chart's own channel list,
    // or for a sub chart the main chart's.
    CXListBox* dataList() const { return m_dataList; }
    void setDataList(CXListBox* list) { m_dataList = list; }
    std::uint8_t chartedSlot() const { return m_chartedSlot; }
    std::uint8_t selectedRow() const { return m_selectedRow; }
    void setChartedSlot(int slot) { m_chartedSlot = std::uint8_t(slot); }
    void setSelectedRow(int row) { m_selectedRow = std::uint8_t(row); }
    bool hasChartedRows() const;

    ChartSpan& span() { return m_span; }
    const ChartSpan& span() const { return m_span; }
    ChartSelection& selection() { return m_selection; }
    const ChartSelection& selection() const { return m_selection; }
    ChartViewRequests& requests() { return m_requests; }

    const ChartCaptureState& capture() const { return m_capture; }
    void setCaptureRunning(bool running) { m_capture.running = running; }
    void setCaptureRequester(int requester) { m_capture.requester = requester; }
    void setKeepData(bool keep) { m_capture.keepData = keep; }
    void setRecording(bool recording);
    void setCaptureStartPending(bool pending) { m_capture.startPending = pending; }

    // A save the operator or the schedule started is running.
    bool autoSaving() const { return m_autoSaving; }
    bool userCommandRunning() const { return m_userCommandRunning; }
    void setAutoSaving(bool on) { m_autoSaving = on; }
    void setUserCommandRunning(bool on) { m_userCommandRunning = on; }

    // What the shown window did, for the parts that tell the view.
    void announceHoldValuesChanged() { emit holdValuesChanged(); }
    void announceAlertsRecounted() { emit alertsRecounted(); }
    // The charted row holds as many samples as it can keep.
    void announceRingFull() { emit ringFull(); }
    void announceRefreshed(bool tick) { emit refreshed(tick); }
    // Another chart's "Auto Scroll" was taken over.
    void announceAutoScrollApplied() { emit autoScrollApplied(); }

signals:
    // The main chart tells its view, which tells the sub charts.
    void recordingChanged(bool recording);
    // A sub chart's hold read-outs changed.
    void holdValuesChanged();
    // The chart counted its visible alerts again: a sub chart takes the main
    // chart's buckets, and the alert list is filled again.
    void alertsRecounted();
    // The main chart drops the alerts and marks older than its first sample; the mark list is filled again.
    void ringFull();
    // The shown window was drawn again (`tick`: by the refresh timer).
    void refreshed(bool tick);
    void autoScrollApplied();
    // The parts emit these themselves; the form hands each to the parts that follow it.
    // A display option (a DisplayOptions byte) was changed in its dialog.
    void displayOptionChanged(int option);
    // The form's size changed and its controls were placed again.
    void plotResized();
    // A resize was laid out.
    void resizeLaidOut();
    // Another row is charted live: the time scroll bar follows its samples.
    void liveRowCharted();
    // The user picked a row of the channel list; the other panes select its channel.
    void channelPicked(std::int32_t channelId);

private:
    const int m_mode;
    const int m_chartNumber;
    CXListBox* m_dataList = nullptr;
    std::uint8_t m_chartedSlot = 255;
    std::uint8_t m_selectedRow = 0;
    ChartSpan m_span;
    ChartSelection m_selection;
    ChartCaptureState m_capture;
    ChartViewRequests m_requests;
    bool m_autoSaving = false;
    bool m_userCommandRunning = false;
};
