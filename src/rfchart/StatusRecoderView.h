#pragma once
// The chart stack of an RF chart pane: the main chart, which owns the list
// and the recorded data, and up to eleven sub charts below it, each charting
// one more row of the main chart's list. The view lays them out, scrolls the
// stack and passes each chart's notices on to the others.
#include "platform/MessageTarget.h"
#include "platform/WallClock.h"
#include "rfchart/ChartStackScroll.h"
#include "rfchart/RecorderMessages.h"
#include "rfchart/StackedChart.h"

#include <QWidget>

#include <array>
#include <memory>

class CDataManager;
class CStatusRecoderForm;
class RecorderChart;
class RecorderFrame;

class CStatusRecoderView : public QWidget, public platform::MessageTarget {
    Q_OBJECT
public:
    static constexpr int kSubCharts = 11;
    static constexpr int kChartWidth = 1050;
    static constexpr int kChartHeight = 235;
    static constexpr int kChartStep = 236; // a chart and the line below it
    static constexpr int kTimerLayout = 100;
    static constexpr int kLayoutDelayMs = 20;

    CStatusRecoderView(const CDataManager& manager, RecorderFrame& frame, int mode, QWidget* parent = nullptr,
                       const platform::WallClock& clock = platform::WallClock::real());
    ~CStatusRecoderView() override;

    CStatusRecoderForm* mainChart() const { return m_main.form; }
    RecorderChart* recorderChart() const { return m_main.recorder; }
    CStatusRecoderForm* subChart(int k) const { return m_sub[std::size_t(k)].form; }
    const SubMonitorRequest& descriptor(int k) const { return m_descriptors[std::size_t(k)]; }
    int chartCount() const { return m_chartCount; }
    // The charts shown below the main chart, the sub monitors: sub charts 0 .. count - 2.
    int SubMonitorCount() const { return m_chartCount - 1; }
    const ChartViewState& viewState() const { return m_state; }
    ChartStackScroll& scroll() { return m_scroll; }

    void LayoutCharts();
    void RedrawCharts();
    void AddSubChart(const SubMonitorRequest& request);
    void RemoveSubChart(int slot, bool layout);
    void RefreshSubChart(int k, bool fromTick, bool reset);
    void UpdateMoveButtons();
    void MoveSubChart(bool up, int k);
    void RematchChannels();
    void RematchFiles();
    void ApplySyncControl(bool on);
    void SyncViewState(int part, int sender);
    void SyncMarkListSameChannel(const SrSyncRowNotice& notice);
    void SyncMarkListOtherCharts(const SrSyncRowNotice& notice);
    void SyncAlertSelection(const SrSyncSelectionNotice& notice);
    void SyncAlertRowSelection(const SrSyncSelectionNotice& notice);
    bool FocusNextChart(int k);
    void ClearListSelections();
    void ResetSubChartLists(int slot);
    void RefreshSubChartCaptions(std::int32_t channelId);
    void EnableSubChartMarkButtons(bool on);
    void SetRecordingFlag(int flag);

protected:
    platform::Result onMessage(platform::Message& message) override;
    void onTimer(int id) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void addToSubMonitor(SubMonitorRequest& request);
    void marksChanged(int code, int value);
    // The main chart and the shown sub charts, except `sender` (255 the main).
    template <class F>
    void forOthers(int sender, F&& f);
    void takeDescriptor(int k);
    void freeSubChart(int k);
    void afterCountChanged(bool layout);
    void rematch(bool files);
    static void clearLists(StackedChart& chart);
    void refillMarkList(StackedChart& chart);
    StackedChart& primary() const { return *m_main.chart; }
    StackedChart& sub(int k) const { return *m_sub[std::size_t(k)].chart; }

    int m_mode;
    // The view drives its charts through StackedChart; the forms are for those who hold a chart itself.
    StackedChart::Made m_main;
    std::array<StackedChart::Made, kSubCharts> m_sub{};
    std::array<SubMonitorRequest, kSubCharts> m_descriptors{};
    ChartViewState m_state;
    int m_chartCount = 1;
    int m_markButtonState = 0;
    int m_recordingFlag = 0;
    ChartStackScroll m_scroll{*this};
};
