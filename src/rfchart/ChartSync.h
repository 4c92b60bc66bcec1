#pragma once
// What a chart tells its view and frame, and what the view asks of a chart.
#include "platform/MessageTarget.h"
#include "rfchart/RecorderMessages.h"

#include <cstdint>

class CStatusRecoderForm;

class ChartSync {
public:
    explicit ChartSync(CStatusRecoderForm& form);
    ChartSync(const ChartSync&) = delete;
    ChartSync& operator=(const ChartSync&) = delete;

    void UpdateFrameButtons();
    void UpdateAddChartButton();
    void SendButtonStates(bool capture, bool quit, bool clearAll, bool saveAll, bool markAll);
    void GetSelectedChannelRef(SubMonitorRequest& request) const;
    // Sending to the view and the frame.
    void NotifyFrameButtons(std::uint8_t buttons);
    void OnAddChart();
    void NotifyMarksChanged();
    void CopyAlertBucketsToSubChart();
    void NotifyRecordingFlag();
    void NotifyRefreshed(bool tick);
    void NotifyFilesClosed();
    void OnMoveChartUp();
    void OnMoveChartDown();
    bool PropagateViewState(int code);
    void SendMarkRecord(SrSyncRowNotice& notice);
    void SendMarkTimeRecord(SrSyncSelectionNotice& notice);
    void SendMarkSelectRecord(SrSyncRowNotice& notice);
    void NotifyMarksChangedOthers();
    void FocusNextChart();
    void NotifyChartTouched();
    void NotifyChannelStatus(std::int32_t channelId);
    void NotifyFrame(int code);
    void NotifyHoldValuesChanged();
    // What the view calls.
    void ShowSlotInChart(int slot);
    void ShowSelectedSlotInChart();
    void GetViewState(ChartViewState& state) const;
    void ApplyViewState(const ChartViewState& state);

private:
    // The form wires the parts; they share its state through it.
    friend class CStatusRecoderForm;
    friend class ChartDisplayOptions;
    friend class ChartWindow;
    friend class ChartEventLists;
    friend class ChartNavigation;
    friend class ChartMarks;
    friend class ChartCapture;
    friend class ChartIntake;
    friend class ChartAutoSave;
    friend class ChartSaver;
    friend class ChartPainter;

    CStatusRecoderForm& m_form;
    void sendToView(int code, platform::LParam lParam);
    void sendToFrame(int code, platform::LParam lParam);
    template <class T> void sendRecordToView(int code, T& record);
};
