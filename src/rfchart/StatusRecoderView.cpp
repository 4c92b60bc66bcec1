/*
 * Runs a stack of one main chart and its sub charts and keeps them in step. The first m_chartCount
 * - 1 entries of m_descriptors belong to the sub charts on screen, and each holds the slot its
 * chart shows. Notices come in through onMessage, which picks a handler by the code in wParam;
 * many go on through forOthers, which leaves out the chart that sent them. Adding, removing and
 * rematching change descriptors and count first and then call afterCountChanged. That call does
 * not touch the move buttons, so UpdateMoveButtons has to follow it.
 */
#include "rfchart/StatusRecoderView.h"

#include "controls/ThemeButton.h"
#include "rfchart/ChartCapture.h"
#include "rfchart/ChartEventLists.h"
#include "rfchart/ChartFormControls.h"
#include "rfchart/ChartModel.h"
#include "rfchart/ChartNavigation.h"
#include "rfchart/ChartSync.h"
#include "rfchart/ChartWindow.h"
#include "rfchart/XListBox.h"
#include "model/DataManager.h"

#include <QCheckBox>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>
#include <QTreeWidget>

#include <algorithm>

namespace {

SubMonitorRequest freeDescriptor() { return SubMonitorRequest{}; }

// Only -1 means free. A descriptor whose channel was lost in a rematch carries 255 and still
// counts as in use until RemoveSubChart takes it out.
bool inUse(const SubMonitorRequest& d) { return d.slot != -1; }

} // namespace

CStatusRecoderView::CStatusRecoderView(const CDataManager& manager, RecorderFrame& frame, int mode,
                                       QWidget* parent, const platform::WallClock& clock)
    : QWidget(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("30025"));
    setAutoFillBackground(false);
    m_state.mainChart = 0;
    m_state.chartIndex = ChartModel::kMainChart;
    m_state.position = 0;
    m_state.sampleCount = 0;
    m_state.zoomLevel = 6;
    m_state.autoScroll = 1;
    m_state.part = ChartViewState::All;

    // The main chart is made before the sub charts because each of them is handed its channel list
    // in the loop below.
    m_main = StackedChart::make(manager, frame, mode, ChartModel::kMainChart, this, clock);
    std::vector<platform::Handle> subs;
    for (int k = 0; k < kSubCharts; ++k) {
        m_sub[std::size_t(k)] = StackedChart::make(manager, frame, mode, k, this, clock);
        StackedChart& sub = this->sub(k);
        // After the initialisation, which points a chart at its own list.
        sub.model().setDataList(primary().controls().channelList());
        // All sub charts exist from the start but stay hidden; LayoutCharts shows the first
        // SubMonitorCount() of them.
        sub.surface().hide();
        subs.push_back(sub.surfaceHandle());
    }
    // The handles of all the sub charts are passed once, hidden ones included. Later changes only
    // report a new count, which is 1 here for the main chart alone.
    primary().sync().SetSubCharts(subs);
    primary().sync().SetChartsShown(1);
    m_scroll.CreateBars();
    UpdateMoveButtons();
}

CStatusRecoderView::~CStatusRecoderView() { closeHandle(); }

template <class F>
void CStatusRecoderView::forOthers(int sender, F&& f)
{
    // A sender that is neither kMainChart nor a shown index, such as -1, excludes nobody, so f
    // then runs on the main chart and each shown sub chart.
    if (sender != ChartModel::kMainChart)
        f(primary());
    for (int k = 0; k < SubMonitorCount(); ++k)
        if (k != sender)
            f(sub(k));
}

void CStatusRecoderView::LayoutCharts()
{
    const int w = std::max(kChartWidth, width());
    // The charts share the height equally but do not shrink below kChartHeight. With three charts,
    // a view 900 high gives 300 each, while 600 would give 200 and is raised to 235, so the stack
    // has to scroll.
    const int h = std::max(kChartHeight, height() / std::max(1, m_chartCount));
    m_scroll.UpdateScrollBars(m_chartCount * kChartStep - 2);
    const int top = -m_scroll.hiddenAbove();
    const int left = -m_scroll.hiddenLeft();
    primary().surface().setGeometry(left, top, w, h);
    for (int k = 0; k < kSubCharts; ++k) {
        QWidget& sub = this->sub(k).surface();
        if (k < SubMonitorCount()) {
            // The extra 1 leaves a line between charts where the black background shows. At height
            // 235 and no scrolling, sub chart 0 starts at 236 and sub chart 1 at 472.
            sub.setGeometry(left, top + (h + 1) * (k + 1), w, h);
            sub.show();
        } else {
            sub.hide();
        }
    }
    m_scroll.RaiseBars();
}

void CStatusRecoderView::RedrawCharts()
{
    primary().surface().update();
    for (int k = 0; k < SubMonitorCount(); ++k)
        sub(k).surface().update();
}

void CStatusRecoderView::clearLists(StackedChart& chart)
{
    chart.controls().alertList()->clear();
    chart.controls().markList()->clear();
}

// Slot -1 names no charted slot, so the notice serves only to ask this one chart to refill its
// mark list.
void CStatusRecoderView::refillMarkList(StackedChart& chart)
{
    SrSyncRowNotice none;
    none.slot = -1;
    none.chartIndex = ChartModel::kMainChart;
    none.refillMarkList = 1;
    chart.eventLists().SyncMarkList(none);
}

// Empties the lists and resets the held readouts, but neither frees the descriptor nor hides the
// chart. Callers do the first where it is wanted, and LayoutCharts does the second once the count
// has dropped.
void CStatusRecoderView::freeSubChart(int k)
{
    StackedChart& sub = this->sub(k);
    clearLists(sub);
    sub.capture().SetHoldReadouts(0, 255);
}

// Pass false for `layout` when several changes follow each other, as in rematch, and lay out once
// at the end.
void CStatusRecoderView::afterCountChanged(bool layout)
{
    if (layout)
        LayoutCharts();
    primary().sync().SetChartsShown(m_chartCount);
    primary().sync().UpdateAddChartButton();
}

// Points chart k at the slot in its descriptor and passes on the recording flag. The alert and
// mark lists are left as they were; a caller that needs them rebuilt calls RefreshSubChart with
// `reset` afterwards.
void CStatusRecoderView::takeDescriptor(int k)
{
    StackedChart& sub = this->sub(k);
    const SubMonitorRequest& d = m_descriptors[std::size_t(k)];
    sub.sync().ShowSlotInChart(d.slot);
    sub.capture().SetRecording(m_recordingFlag != 0);
}

void CStatusRecoderView::AddSubChart(const SubMonitorRequest& request)
{
    if (m_chartCount >= 1 + kSubCharts)
        return;
    // The count includes the main chart, so with three charts shown the sub charts 0 and 1 are
    // taken and the new one is number 2.
    const int n = m_chartCount - 1;
    m_descriptors[std::size_t(n)] = request;
    StackedChart& sub = this->sub(n);
    clearLists(sub);
    sub.sync().ShowSlotInChart(request.slot);
    if (auto* mark = sub.surface().findChild<QWidget*>(QString::number(ChartFormControls::IdMark)))
        mark->setEnabled(m_markButtonState != 0);
    sub.capture().SetRecording(m_recordingFlag != 0);
    // A request with slot -1 still adds a chart, but there is nothing to refresh for it yet.
    if (request.slot != -1) {
        sub.chartWindow().RefreshChart(false);
        sub.surface().update();
    }
    refillMarkList(sub);
    primary().sync().GetViewState(m_state);
    // SyncViewState may have left a narrower part in m_state, so it is set back to All for the new
    // chart to take over the main chart's whole view.
    m_state.part = ChartViewState::All;
    sub.sync().ApplyViewState(m_state);
    // The count goes up only after the chart is set up, because SubMonitorCount and LayoutCharts
    // decide by it which charts take part and are shown.
    ++m_chartCount;
    afterCountChanged(true);
}

void CStatusRecoderView::RemoveSubChart(int slot, bool layout)
{
    if (m_chartCount <= 1)
        return;
    // If several charts show the same slot, only the first of them is removed.
    for (int k = 0; k < kSubCharts; ++k)
        if (m_descriptors[std::size_t(k)].slot == slot) {
            m_descriptors[std::size_t(k)] = freeDescriptor();
            freeSubChart(k);
            break;
        }
    // Close up, keeping the order.
    std::stable_partition(m_descriptors.begin(), m_descriptors.end(), inUse);
    // With slots 4, 7 and 9 and 7 removed, the entries now read 4, 9, free. The count falls from 4
    // to 3, and entry 2, the first one past the shown charts, is cleared.
    --m_chartCount;
    m_descriptors[std::size_t(m_chartCount - 1)] = freeDescriptor();
    // The chart widgets keep their places and only descriptors move up, so each shown chart is
    // pointed at its entry again. The refresh resets the lists because they may still hold rows of
    // the channel shown there before.
    for (int k = 0; k < kSubCharts; ++k) {
        if (k < SubMonitorCount() && inUse(m_descriptors[std::size_t(k)])) {
            takeDescriptor(k);
            RefreshSubChart(k, true, true);
        } else {
            freeSubChart(k);
        }
    }
    afterCountChanged(layout);
}

// Does nothing for a free descriptor. With `reset` the lists are emptied and filled again before
// the redraw; without it they stay, and only the chart is refreshed.
void CStatusRecoderView::RefreshSubChart(int k, bool fromTick, bool reset)
{
    if (!inUse(m_descriptors[std::size_t(k)]))
        return;
    StackedChart& sub = this->sub(k);
    if (reset) {
        clearLists(sub);
        refillMarkList(sub);
        sub.eventLists().FillAlertList();
    }
    sub.chartWindow().RefreshChart(fromTick);
    sub.surface().update();
}

void CStatusRecoderView::UpdateMoveButtons()
{
    const int shown = SubMonitorCount();
    for (int k = 0; k < kSubCharts; ++k) {
        StackedChart& sub = this->sub(k);
        auto* up = sub.surface().findChild<QWidget*>(QString::number(ChartFormControls::IdMoveUp));
        auto* down = sub.surface().findChild<QWidget*>(QString::number(ChartFormControls::IdMoveDown));
        if (!up || !down)
            continue;
        if (shown <= 1) {
            up->setEnabled(false);
            down->setEnabled(false);
        } else {
            // With three sub charts shown, the first can only move down, the last only up, and the
            // middle one both ways.
            up->setEnabled(k > 0);
            down->setEnabled(k < shown - 1);
        }
    }
}

// Swaps a sub chart with its neighbour by exchanging descriptors, not widgets. Moving chart 0 up
// gives neighbour -1 and moving the last one down gives an index past the shown charts; both are
// ignored.
void CStatusRecoderView::MoveSubChart(bool up, int k)
{
    const int other = up ? k - 1 : k + 1;
    if (k < 0 || other < 0 || k >= SubMonitorCount() || other >= SubMonitorCount())
        return;
    // Both states are read before either chart is changed. The first take overwrites the position
    // of chart k, which the second one still has to hand to the neighbour.
    ChartViewState a, b;
    sub(k).sync().GetViewState(a);
    sub(other).sync().GetViewState(b);
    std::swap(m_descriptors[std::size_t(k)], m_descriptors[std::size_t(other)]);
    const auto take = [this](int i, ChartViewState s) {
        StackedChart& sub = this->sub(i);
        takeDescriptor(i);
        if (auto* mark = sub.surface().findChild<QWidget*>(QString::number(ChartFormControls::IdMark)))
            mark->setEnabled(m_markButtonState != 0);
        // The other chart's place in time; this chart's zoom stays.
        s.part = ChartViewState::Position;
        sub.sync().ApplyViewState(s);
        RefreshSubChart(i, false, true);
    };
    take(k, b);
    take(other, a);
}

// Finds the descriptors' channels again after the list has changed, since rows and slots may have
// moved. Recorded files are matched by file name, live channels by channel id and device address
// together; the first matching row wins.
void CStatusRecoderView::rematch(bool files)
{
    CXListBox& list = *primary().controls().channelList();
    if (list.CountRows() == 0) {
        for (int k = 0; k < kSubCharts; ++k) {
            m_descriptors[std::size_t(k)] = freeDescriptor();
            freeSubChart(k);
            sub(k).surface().hide();
        }
        m_chartCount = 1;
        afterCountChanged(true);
        UpdateMoveButtons();
        return;
    }
    for (SubMonitorRequest& d : m_descriptors) {
        if (!inUse(d))
            continue;
        int found = -1;
        for (int row = 0; row < list.CountRows() && found < 0; ++row) {
            if (files) {
                if (list.GetRowName(row) == d.fileName)
                    found = row;
            } else if (const ChannelRecord* channel = list.GetRowChannel(row)) {
                const int slot = list.GetRowSlot(row);
                // The slot range is checked before SlotData is asked for that slot.
                if (channel->id == d.channelId && slot >= 0 && slot < CXListBox::kSlots
                    && list.SlotData(slot).deviceAddress() == d.address)
                    found = row;
            }
        }
        d.row = found;
        // 255 marks a lost channel. It must differ from -1, or the closing up in RemoveSubChart
        // would already treat the entry as free.
        d.slot = found < 0 ? 255 : list.GetRowSlot(found);
    }
    // Each call removes the first lost entry and shifts later ones down. Counting k downwards
    // keeps a shifted entry from being passed over: slots 255, 5, 255 become 5, 255 at k = 2 and
    // just 5 at k = 1.
    for (int k = kSubCharts - 1; k >= 0; --k)
        if (m_descriptors[std::size_t(k)].slot == 255)
            RemoveSubChart(255, false);
    for (int k = 0; k < SubMonitorCount(); ++k) {
        StackedChart& sub = this->sub(k);
        // A chart is pointed anew only if its slot number changed. In live mode the others are
        // still shown again, as the record behind the same slot may be different.
        if (m_descriptors[std::size_t(k)].slot != sub.model().chartedSlot())
            takeDescriptor(k);
        else if (!files)
            sub.sync().ShowSelectedSlotInChart();
    }
    afterCountChanged(true);
    UpdateMoveButtons();
}

void CStatusRecoderView::RematchChannels() { rematch(false); }

void CStatusRecoderView::RematchFiles() { rematch(true); }

void CStatusRecoderView::ApplySyncControl(bool on)
{
    primary().sync().SetSyncEnabled(on);
    // Hidden sub charts get the setting too, so one added later already has it.
    for (const StackedChart::Made& chart : m_sub)
        chart.chart->sync().SetSyncEnabled(on);
    if (!on)
        return;
    primary().sync().GetViewState(m_state);
    m_state.part = ChartViewState::All;
    for (int k = 0; k < SubMonitorCount(); ++k)
        sub(k).sync().ApplyViewState(m_state);
}

// Reads the sender's whole state but applies only `part` of it to the others. Senders other than
// the main chart and the indexes 0 to 10 are ignored.
void CStatusRecoderView::SyncViewState(int part, int sender)
{
    if (sender == ChartModel::kMainChart) {
        primary().sync().GetViewState(m_state);
    } else if (sender >= 0 && sender < kSubCharts) {
        sub(sender).sync().GetViewState(m_state);
    } else {
        return;
    }
    m_state.part = part;
    forOthers(sender, [this](StackedChart& f) { f.sync().ApplyViewState(m_state); });
}

void CStatusRecoderView::SyncMarkListSameChannel(const SrSyncRowNotice& notice)
{
    forOthers(notice.chartIndex, [&](StackedChart& f) {
        if (f.model().chartedSlot() == notice.slot)
            f.eventLists().SyncMarkList(notice);
    });
}

void CStatusRecoderView::SyncMarkListOtherCharts(const SrSyncRowNotice& notice)
{
    forOthers(notice.chartIndex, [&](StackedChart& f) {
        // Between the main chart and a sub chart, a notice without highlightWanted is dropped if
        // the receiver shows the notice's slot. For slot 5 sent by the main chart, a sub chart on
        // 5 skips it and one on 7 takes it. Between two sub charts it is passed on in any case.
        if (f.model().isMainChart() || notice.chartIndex == ChartModel::kMainChart) {
            if (notice.highlightWanted || f.model().chartedSlot() != notice.slot)
                f.eventLists().SyncMarkList(notice);
        } else {
            f.eventLists().SyncMarkList(notice);
        }
    });
}

void CStatusRecoderView::SyncAlertSelection(const SrSyncSelectionNotice& notice)
{
    forOthers(notice.chartIndex, [&](StackedChart& f) {
        // With the flag set, all other charts look the alert up by index and text. Otherwise the
        // two reserved values give a point, which is used only on charts of the same slot.
        if (notice.flag)
            f.eventLists().SelectAlertRow(notice.index, notice.text);
        else if (f.model().chartedSlot() == notice.slot)
            f.navigation().SelectAlertsAtPoint(notice.reserved1, notice.reserved2);
    });
}

void CStatusRecoderView::SyncAlertRowSelection(const SrSyncSelectionNotice& notice)
{
    forOthers(notice.chartIndex, [&](StackedChart& f) {
        if (f.model().chartedSlot() == notice.slot)
            f.eventLists().SelectAlertRow(notice.index, notice.text);
    });
}

// Gives the focus to the first control in the listed order that is enabled and not hidden within
// its chart. False means that nothing took the focus, because k is out of range, its descriptor is
// free or no control qualified.
bool CStatusRecoderView::FocusNextChart(int k)
{
    if (k < 0 || k > kSubCharts - 1 || !inUse(m_descriptors[std::size_t(k)]))
        return false;
    StackedChart& sub = this->sub(k);
    for (int id : {ChartFormControls::IdMoveUp, ChartFormControls::IdMoveDown, ChartFormControls::IdAddChart,
                   ChartFormControls::IdMark, ChartFormControls::IdAutoScroll, ChartFormControls::IdSlider,
                   ChartFormControls::IdAlertList, ChartFormControls::IdMarkList}) {
        auto* w = sub.surface().findChild<QWidget*>(QString::number(id));
        if (w && w->isEnabled() && w->isVisibleTo(&sub.surface())) {
            w->setFocus(Qt::TabFocusReason);
            w->update();
            return true;
        }
    }
    return false;
}

void CStatusRecoderView::ClearListSelections()
{
    forOthers(-1, [](StackedChart& f) {
        f.eventLists().ClearMarkSelection();
        f.eventLists().ClearAlertSelection();
    });
}

void CStatusRecoderView::ResetSubChartLists(int slot)
{
    // The descriptors stay in use, so the charts keep their place; only lists and held readouts
    // are cleared, on each chart of the slot.
    for (int k = 0; k < kSubCharts; ++k)
        if (m_descriptors[std::size_t(k)].slot == slot)
            freeSubChart(k);
}

void CStatusRecoderView::RefreshSubChartCaptions(std::int32_t channelId)
{
    for (int k = 0; k < SubMonitorCount(); ++k)
        if (m_descriptors[std::size_t(k)].channelId == channelId)
            sub(k).sync().ShowSelectedSlotInChart();
}

void CStatusRecoderView::EnableSubChartMarkButtons(bool on)
{
    // Kept so that AddSubChart and MoveSubChart can give a chart the current button state later.
    m_markButtonState = on ? 1 : 0;
    for (int k = 0; k < SubMonitorCount(); ++k)
        if (auto* mark = sub(k).surface().findChild<QWidget*>(QString::number(ChartFormControls::IdMark)))
            mark->setEnabled(on);
}

void CStatusRecoderView::SetRecordingFlag(int flag)
{
    // Kept for charts that are added or pointed at another slot later; they read it in AddSubChart
    // and takeDescriptor.
    m_recordingFlag = flag;
    for (int k = 0; k < SubMonitorCount(); ++k)
        sub(k).capture().SetRecording(flag != 0);
}

// A row of the channel list charted in the next free sub chart.
void CStatusRecoderView::addToSubMonitor(SubMonitorRequest& request)
{
    CXListBox& list = *primary().controls().channelList();
    if (request.row < 0 || request.row >= list.CountRows())
        return;
    // Slot, channel id and address are all filled in from the row, because rematch later needs the
    // id and address to find the channel again.
    request.slot = list.GetRowSlot(request.row);
    if (request.slot < 0 || request.slot >= CXListBox::kSlots) {
        // The caller's request is changed too: it comes back with slot 255, and no chart is added.
        request.slot = 255;
        return;
    }
    if (const ChannelRecord* channel = list.GetRowChannel(request.row))
        request.channelId = channel->id;
    request.address = list.SlotData(request.slot).deviceAddress();
    AddSubChart(request);
    UpdateMoveButtons();
}

// Marks changed on the chart of slot `value`: the charts of that slot
// (or of the others) are drawn again.
void CStatusRecoderView::marksChanged(int code, int value)
{
    if (code == SyncSubMarksChanged || code == SyncSubMarksChangedOthers) {
        const bool same = code == SyncSubMarksChanged;
        // Comparing with `same` covers both codes in one test. For value 5, the first code picks
        // charts on slot 5 and the second those on any other slot.
        if ((primary().model().chartedSlot() == value) == same) {
            primary().chartWindow().RefreshChart(false);
            primary().surface().update();
        }
        for (int k = 0; k < SubMonitorCount(); ++k)
            if ((sub(k).model().chartedSlot() == value) == same)
                RefreshSubChart(k, false, false);
        return;
    }
    // These two codes redraw sub charts only; the main chart is left out.
    const bool same = code == SyncMainMarksChanged;
    for (int k = 0; k < SubMonitorCount(); ++k)
        if ((sub(k).model().chartedSlot() == value) == same)
            RefreshSubChart(k, false, false);
}

platform::Result CStatusRecoderView::onMessage(platform::Message& message)
{
    if (message.id != WM_SR_SYNC)
        return 0;
    const int code = int(message.wParam);
    const int value = int(message.lParam);
    switch (code) {
    case SyncAddToSubMonitor:
        // Rows are taken over only in live mode, and a message without a payload is ignored.
        if (auto* request = message.payloadAs<SubMonitorRequest>(); request && m_mode == ChartModel::LiveMode)
            addToSubMonitor(*request);
        break;
    case SyncAddChart:
        if (auto* request = message.payloadAs<SubMonitorRequest>()) {
            AddSubChart(*request);
            UpdateMoveButtons();
        }
        break;
    case SyncCloseSubChart:
        if (auto* request = message.payloadAs<SubMonitorRequest>()) {
            RemoveSubChart(request->slot, true);
            UpdateMoveButtons();
            if (QWidget* frame = parentWidget())
                frame->updateGeometry();
        }
        break;
    case SyncSubMarksChanged:
    case SyncSubMarksChangedOthers:
    case SyncMainMarksChanged:
    case SyncMainMarksChangedOthers:
        marksChanged(code, value);
        break;
    case SyncAlertBucketsCopied:
        if (primary().model().chartedSlot() == value)
            primary().chartWindow().RecountVisibleAlerts();
        break;
    case SyncRecordingFlag:
        SetRecordingFlag(value);
        break;
    case SyncRefreshed:
    case 9:
        for (int k = 0; k < SubMonitorCount(); ++k)
            RefreshSubChart(k, true, false);
        break;
    case SyncRowsRebuilt:
        if (m_mode == ChartModel::LiveMode)
            RematchChannels();
        break;
    case SyncFilesClosed:
        if (m_mode == ChartModel::FileMode)
            RematchFiles();
        break;
    case SyncMoveChartUp:
    case SyncMoveChartDown:
        // Selections are cleared on all shown charts before the move, which refills the lists of
        // the two charts involved.
        ClearListSelections();
        MoveSubChart(code == SyncMoveChartUp, value);
        break;
    case SyncZoom:
    case SyncAutoScroll:
    case SyncPosition:
        // The message code itself serves as the view state part, so the two sets of values must
        // stay equal.
        SyncViewState(code, value);
        break;
    case SyncMarkRecord:
        if (auto* notice = message.payloadAs<SrSyncRowNotice>())
            SyncMarkListSameChannel(*notice);
        break;
    case SyncMarkTimeRecord:
        if (auto* notice = message.payloadAs<SrSyncSelectionNotice>())
            SyncAlertSelection(*notice);
        break;
    case 20:
        if (auto* notice = message.payloadAs<SrSyncSelectionNotice>())
            SyncAlertRowSelection(*notice);
        break;
    case SyncMarkSelectRecord:
        if (auto* notice = message.payloadAs<SrSyncRowNotice>())
            SyncMarkListOtherCharts(*notice);
        break;
    case SyncSlotChanged:
        ResetSubChartLists(value);
        break;
    case SyncChartTouched:
        ClearListSelections();
        break;
    case SyncChannelStatus:
        if (m_mode == ChartModel::LiveMode)
            RefreshSubChartCaptions(value);
        break;
    case SyncHoldValues:
        if (m_mode == ChartModel::LiveMode && primary().model().chartedSlot() == value)
            primary().sync().SetRepaintRequest();
        break;
    case SyncAlertRecorded:
        if (m_mode == ChartModel::LiveMode) {
            // This only sets a request on each shown chart; the lists are not rebuilt here.
            primary().sync().SetAlertRebuildRequest();
            for (int k = 0; k < SubMonitorCount(); ++k)
                sub(k).sync().SetAlertRebuildRequest();
        }
        break;
    default:
        break;
    }
    return 0;
}

void CStatusRecoderView::onTimer(int id)
{
    if (id == kTimerLayout)
        LayoutCharts();
}

void CStatusRecoderView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    setOneShotTimer(kTimerLayout, kLayoutDelayMs); // one layout once resizing stops
}

void CStatusRecoderView::paintEvent(QPaintEvent*)
{
    // Automatic background filling is off, so this paints the lines between the charts and
    // whatever area they leave uncovered.
    QPainter(this).fillRect(rect(), Qt::black);
}
