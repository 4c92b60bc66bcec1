// What a chart tells its view and frame, and what the view asks of a chart.
#include "rfchart/StatusRecoderForm.h"

#include "rfchart/ChartFileIo.h"
#include "rfchart/MyTime.h"
#include "rfchart/RecorderFrame.h"
#include "rfchart/XListBox.h"

#include <QCheckBox>
#include <QSlider>
#include <QTreeWidget>

void CStatusRecoderForm::sendToView(int code, platform::LParam lParam)
{
    platform::sendMessage(m_frame.ChartViewHandle(m_mode), WM_SR_SYNC, platform::WParam(code), lParam);
}

void CStatusRecoderForm::sendToFrame(int code, platform::LParam lParam)
{
    platform::sendMessage(m_frame.ChartFrameHandle(m_mode), WM_SR_SYNC, platform::WParam(code), lParam);
}

// Sends a record that may come back changed. The caller's own record is overwritten from the
// payload after the call, so values set before sending cannot be relied on afterwards; without a
// payload of this type it stays as it was.
template <class T>
void CStatusRecoderForm::sendRecordToView(int code, T& record)
{
    platform::Message m(WM_SR_SYNC, platform::WParam(code), 0, platform::makePayload<T>(record));
    platform::sendMessage(m_frame.ChartViewHandle(m_mode), m);
    // The view may have filled the record in.
    if (const T* back = m.payloadAs<T>())
        record = *back;
}

// One bit per strip button, lowest first: Capture or Open, Quit or Close, Clear all or Close all,
// Save all, Mark all. So 0x11 enables the first and the last. The frame's onMessage must read the
// bits in the same order.
void CStatusRecoderForm::NotifyFrameButtons(std::uint8_t buttons)
{
    platform::Message m(WM_SR_SYNC, SyncButtonStates, 0, platform::makePayload<std::uint8_t>(buttons));
    platform::sendMessage(m_frame.ChartFrameHandle(m_mode), m);
}

// Adds a chart when called on the main chart and closes the chart when called on a sub chart. The
// list's current row may be -1, so a file name is looked up only for a row of 0 or more.
void CStatusRecoderForm::OnAddChart()
{
    if (m_mainFlag && m_dataList->CountRows() == 0)
        return;
    SubMonitorRequest request;
    request.row = m_mainFlag ? m_channelList->currentRow() : m_selectedRow;
    GetSelectedChannelRef(request);
    if (m_mode == FileMode && request.row >= 0)
        request.fileName = m_dataList->GetRowName(request.row);
    sendRecordToView(m_mainFlag ? SyncAddChart : SyncCloseSubChart, request);
}

void CStatusRecoderForm::NotifyMarksChanged()
{
    sendToView(m_mainFlag ? SyncMainMarksChanged : SyncSubMarksChanged, m_chartedSlot);
}

// Does nothing on the main chart. If m_dataList is the chart's own list, the buckets are already
// in place and only the message is sent.
void CStatusRecoderForm::CopyAlertBucketsToSubChart()
{
    if (m_mainFlag || m_chartedSlot >= CXListBox::kSlots || !m_dataList)
        return;
    CSRAlert& own = m_channelList->SlotAlerts(m_chartedSlot);
    if (m_dataList != m_channelList)
        own.CopyBuckets(m_dataList->SlotAlerts(m_chartedSlot));
    sendToView(SyncAlertBucketsCopied, m_chartedSlot);
}

void CStatusRecoderForm::NotifyRecordingFlag()
{
    if (m_mainFlag)
        sendToView(SyncRecordingFlag, m_recording ? 1 : 0);
}

// A zero m_reportFlag swallows one report and is then raised again. OnAutoScroll and
// ApplyViewState clear it before they refresh, which keeps a change the view asked for from being
// reported back to it. Live mode sends 1 whatever tick says.
void CStatusRecoderForm::NotifyRefreshed(bool tick)
{
    if (!m_mainFlag)
        return;
    if (m_reportFlag == 0) {
        // Left out once: the view brought this chart in step itself.
        m_reportFlag = 1;
        return;
    }
    sendToView(SyncRefreshed, m_mode == LiveMode ? 1 : (tick ? 1 : 0));
}

void CStatusRecoderForm::NotifyFilesClosed()
{
    if (m_mainFlag && m_mode == FileMode)
        sendToView(SyncFilesClosed, 0);
}

void CStatusRecoderForm::OnMoveChartUp()
{
    if (!m_mainFlag)
        sendToView(SyncMoveChartUp, m_chartNumber);
}

void CStatusRecoderForm::OnMoveChartDown()
{
    if (!m_mainFlag)
        sendToView(SyncMoveChartDown, m_chartNumber);
}

// The message carries the chart number and the kind of change, not the new state, and goes out
// only while m_syncEnabled is 1.
bool CStatusRecoderForm::PropagateViewState(int code)
{
    if (m_syncEnabled != 1)
        return true;
    sendToView(code, m_chartNumber);
    return true;
}

void CStatusRecoderForm::SendMarkRecord(SrSyncRowNotice& notice)
{
    notice.chartIndex = m_chartNumber;
    sendRecordToView(SyncMarkRecord, notice);
}

void CStatusRecoderForm::SendMarkTimeRecord(SrSyncSelectionNotice& notice)
{
    notice.chartIndex = m_chartNumber;
    sendRecordToView(SyncMarkTimeRecord, notice);
}

void CStatusRecoderForm::SendMarkSelectRecord(SrSyncRowNotice& notice)
{
    notice.chartIndex = m_chartNumber;
    sendRecordToView(SyncMarkSelectRecord, notice);
}

void CStatusRecoderForm::NotifyMarksChangedOthers()
{
    sendToView(m_mainFlag ? SyncMainMarksChangedOthers : SyncSubMarksChangedOthers, m_chartedSlot);
}

void CStatusRecoderForm::NotifySlotChanged(int slot) { sendToView(SyncSlotChanged, slot); }

void CStatusRecoderForm::FocusNextChart() { sendToFrame(SyncFocusNextChart, m_chartNumber); }

void CStatusRecoderForm::NotifyChartTouched() { sendToView(SyncChartTouched, m_chartNumber); }

// Addresses the live view whatever mode this chart is in.
void CStatusRecoderForm::NotifyChannelStatus(std::int32_t channelId)
{
    platform::sendMessage(m_frame.ChartViewHandle(LiveMode), WM_SR_SYNC, SyncChannelStatus, channelId);
}

void CStatusRecoderForm::NotifyFrame(int code) { sendToFrame(code, 0); }

void CStatusRecoderForm::NotifyHoldValuesChanged()
{
    if (!m_mainFlag)
        sendToView(SyncHoldValues, m_chartedSlot);
}

// Replaces the chart's list with a single row 0, taken from the first row of m_dataList that has
// this slot; if none has it, nothing changes. Signals are blocked so that clearing and filling do
// not pass for a change made by the user.
void CStatusRecoderForm::ShowSlotInChart(int slot)
{
    if (!m_dataList)
        return;
    int row = -1;
    for (int r = 0; r < m_dataList->CountRows(); ++r)
        if (m_dataList->GetRowSlot(r) == slot) {
            row = r;
            break;
        }
    if (row < 0)
        return;
    m_selectedRow = std::uint8_t(row);
    m_chartedSlot = std::uint8_t(slot);
    const QString text = CXListBox::ShownText(m_dataList->GetRowText(row));
    m_channelList->setUpdatesEnabled(false);
    {
        const QSignalBlocker block(m_channelList);
        m_channelList->ClearAllRows();
        if (m_mode == LiveMode) {
            m_channelList->AddChannelRow(0, text, m_dataList->SlotData(slot).deviceAddress(),
                                         m_dataList->GetRowChannel(row), m_dataList->GetRowName(row));
        } else {
            m_channelList->AddFileRow(m_dataList->GetRowFileName(row), kChartFileRowValue, text, 0);
        }
        m_channelList->SetItemHeight(0, 40);
    }
    m_channelList->setUpdatesEnabled(true);
}

void CStatusRecoderForm::ShowSelectedSlotInChart()
{
    if (m_mode != LiveMode)
        return;
    ShowSlotInChart(m_chartedSlot);
    // The height depends on the text just put in, so this must follow ShowSlotInChart.
    m_channelList->setGeometry(9, 39, 222, m_channelList->textTooWide() ? 57 : 40);
}

void CStatusRecoderForm::GetViewState(ChartViewState& state) const
{
    state.mainChart = m_mainFlag;
    state.chartIndex = m_chartNumber;
    // A chart at its end reports one more than its sample count, 1001 for 1000 samples, which sets
    // it apart from one that is merely close to the end.
    state.position = m_end == m_total ? m_end + 1 : m_end;
    state.sampleCount = m_total;
    state.zoomLevel = m_timeDivision;
    state.autoScroll = m_autoScroll->isChecked() ? 1 : 0;
}

// Takes over a view state, whole or the one part named in state.part. The order counts: Auto
// Scroll decides how the position is read, and the zoom must be in place before the position is
// worked out in points per screen.
void CStatusRecoderForm::ApplyViewState(const ChartViewState& state)
{
    const int k = state.part;
    const auto pointsOf = [](int division) {
        return division >= 1 && division <= kTimeScaleCount ? PointsPerScreen(division - 1) : 1;
    };
    if (k == ChartViewState::All || k == ChartViewState::AutoScroll) {
        if (m_autoScroll->isChecked() != (state.autoScroll != 0)) {
            m_autoScroll->setChecked(state.autoScroll != 0);
            UpdateScrollBar();
        }
        if (k == ChartViewState::AutoScroll) {
            m_reportFlag = 0;
            RefreshChart();
        }
    }
    if (k == ChartViewState::All || k == ChartViewState::Zoom) {
        if (m_timeDivision != state.zoomLevel) {
            m_timeDivision = state.zoomLevel;
            // Blocked so that moving the slider cannot send the zoom out again through its own
            // signal.
            const QSignalBlocker block(m_slider);
            m_slider->setValue(11 - state.zoomLevel);
            m_slider->update();
            const SrSampleRing* samples = chartedSamples();
            const int n = samples ? samples->size() : 0;
            if (m_mode == FileMode && state.sampleCount != n) {
                m_end = scaledEnd(state.position, state.sampleCount, pointsOf(state.zoomLevel), pointsPerScreen(), n);
                m_prevEnd = m_end;
            }
            m_reportFlag = 0;
            m_timeDivisionChanging = true;
            RefreshChart();
            // Not left over for a later refresh when nothing was charted.
            m_timeDivisionChanging = false;
            update();
        }
    }
    if (k == ChartViewState::All || k == ChartViewState::Position) {
        const int p = pointsPerScreen();
        const SrSampleRing* samples = chartedSamples();
        const int n = samples ? samples->size() : 0;
        int end;
        // With equal sample counts, or in live mode with Auto Scroll off, the position is taken as
        // it is. Otherwise it is scaled from the sender's sample count and screen to this chart's.
        if ((m_mode == LiveMode && !m_autoScroll->isChecked()) || state.sampleCount == n) {
            end = state.position;
        } else {
            end = scaledEnd(state.position, state.sampleCount, pointsOf(state.zoomLevel), p, n);
            m_prevEnd = end;
        }
        // An end below one screenful would put the left edge before the first sample. With p = 600
        // and end = 450, a chart at 900 goes to 600, and one already at 600 is left alone.
        if (end < p) {
            if (m_end <= p)
                return;
            end = p;
        }
        m_end = end;
        m_reportFlag = 0;
        RefreshChart();
        update();
    }
}

// A row of -1 or beyond the list only clears the selection. text is kept in either case and is set
// before RefreshChart, so the refresh runs with the new one.
void CStatusRecoderForm::SelectAlertRow(int row, const QString& text)
{
    {
        const QSignalBlocker block(m_alertList);
        m_alertList->clearSelection();
        if (row != -1 && row >= 0 && row < m_alertList->topLevelItemCount()) {
            QTreeWidgetItem* item = m_alertList->topLevelItem(row);
            m_alertList->setCurrentItem(item);
            item->setSelected(true);
            m_alertList->scrollToItem(item);
        }
    }
    m_selectedAlertText = text;
    RefreshChart();
    update();
}
