#pragma once
// What a chart tells its view and frame, and what the view asks of a chart.
#include "platform/MessageTarget.h"
#include "rfchart/ChartPart.h"
#include "rfchart/RecorderMessages.h"

#include <cstdint>
#include <vector>

class ChartSync : ChartPart {
public:
    using ChartPart::ChartPart;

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
    // The view's wiring: the main chart's sub charts and how many charts show.
    void SetSubCharts(const std::vector<CStatusRecoderForm*>& subCharts) { m_subCharts = subCharts; }
    void SetChartsShown(int count) { m_chartsShown = count; }
    int chartsShown() const { return m_chartsShown; }
    void SetSyncEnabled(bool on) { m_syncEnabled = on ? 1 : 0; }
    // What the view asks of the next refresh.
    void SetRepaintRequest() { m_repaintRequest = true; }
    void SetAlertRebuildRequest() { m_alertRebuildRequest = true; }
    // The next change of the shown window is not reported to the view.
    void SuppressNextReport() { m_reportFlag = 0; }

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

    void sendToView(int code, platform::LParam lParam);
    void sendToFrame(int code, platform::LParam lParam);
    template <class T> void sendRecordToView(int code, T& record);
    std::vector<CStatusRecoderForm*> m_subCharts;
    int m_chartsShown = 1;
    int m_syncEnabled = 1;
    int m_reportFlag = 1;
    bool m_alertRebuildRequest = false;
    bool m_repaintRequest = false;
};
