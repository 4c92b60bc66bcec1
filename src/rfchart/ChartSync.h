#pragma once
// What a chart tells its view and frame, and what the view asks of a chart.
#include "platform/MessageTarget.h"
#include "rfchart/ChartPart.h"
#include "rfchart/RecorderMessages.h"

#include <cstdint>
#include <vector>

class ChartModel;
class ChartShell;
class ChartWindow;

class ChartSync : ChartPart {
public:
    ChartSync(ChartModel& model, ChartShell& shell, ChartWindow& window)
        : ChartPart(model, shell), m_window(window)
    {
    }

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
    void SetSubCharts(const std::vector<platform::Handle>& subCharts) { m_subCharts = subCharts; }
    const std::vector<platform::Handle>& subCharts() const { return m_subCharts; }
    void SetChartsShown(int count) { m_chartsShown = count; }
    int chartsShown() const { return m_chartsShown; }
    void SetSyncEnabled(bool on);
    // What the view asks of the next refresh.
    void SetRepaintRequest();
    void SetAlertRebuildRequest();
    // The next change of the shown window is not reported to the view.
    void SuppressNextReport();
    void sendToView(int code, platform::LParam lParam);

private:
    ChartWindow& m_window;

    void sendToFrame(int code, platform::LParam lParam);
    template <class T> void sendRecordToView(int code, T& record);
    std::vector<platform::Handle> m_subCharts;
    int m_chartsShown = 1;
};
