// What a chart tells its view and frame, and what the view asks of a chart.
#include "rfchart/ChartSync.h"

#include "rfchart/StatusRecoderForm.h"
#include "config/Config.h"
#include "controls/ThemeButton.h"
#include "devices/ProcedureFlags.h"
#include "model/DataManager.h"
#include "model/DeviceRecords.h"
#include "platform/AnsiText.h"
#include "rfchart/ChartFileIo.h"
#include "rfchart/MyTime.h"
#include "rfchart/RecorderFrame.h"
#include "rfchart/SRDisplaySetting.h"
#include "rfchart/SrProgressDialog.h"
#include "rfchart/XListBox.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSlider>
#include <QTreeWidget>

#include <algorithm>


void ChartSync::UpdateAddChartButton()
{
    const bool rows = m_form.m_dataList && m_form.m_dataList->CountRows() > 0;
    if (m_form.m_mainFlag)
        m_form.m_controls.addChartButton()->setEnabled(rows && m_chartsShown < 1 + CStatusRecoderForm::kSubCharts);
    else
        m_form.m_controls.addChartButton()->setEnabled(rows);
}

void ChartSync::UpdateFrameButtons()
{
    UpdateAddChartButton();
    const int rows = m_form.m_controls.channelList()->CountRows();
    bool bits[5] = {m_form.m_mode == CStatusRecoderForm::FileMode, false, false, false, false};
    if (m_form.m_chartedSlot < CXListBox::kSlots && rows > 0) {
        const int row = m_form.m_selectedRow;
        if (row >= rows || m_form.m_controls.channelList()->GetRowItem(row) == 0)
            return;
        const int slot = m_form.m_controls.channelList()->GetRowSlot(row);
        const int st = slot >= 0 && slot < CXListBox::kSlots ? m_form.m_controls.channelList()->SlotData(slot).rowState() : 0;
        bool on[5] = {true, true, true, true, true};
        if (m_form.m_mode == CStatusRecoderForm::LiveMode) {
            if (m_form.m_frame.IsOnline()) {
                if (st == 0)
                    on[1] = on[2] = on[3] = on[4] = false;
                else if (st == 1 || st == 2)
                    on[1] = false;
                else if (st == 3)
                    on[0] = false;
            } else if (st == 0) {
                on[0] = on[1] = on[2] = on[3] = on[4] = false;
            } else if (st == 1 || st == 2) {
                on[0] = on[1] = false;
            }
        } else if (rows >= CXListBox::kSlots) {
            on[0] = false;
        }
        std::copy(std::begin(on), std::end(on), std::begin(bits));
    }
    m_form.m_controls.markButton()->setEnabled(bits[4]);
    SendButtonStates(bits[0], bits[1], bits[2], bits[3], bits[4]);
    m_form.m_controls.channelList()->setFocus();
}

void ChartSync::SendButtonStates(bool capture, bool quit, bool clearAll, bool saveAll, bool markAll)
{
    NotifyFrameButtons(
        std::uint8_t((capture ? 1 : 0) | (quit ? 2 : 0) | (clearAll ? 4 : 0) | (saveAll ? 8 : 0) | (markAll ? 16 : 0)));
}

void ChartSync::GetSelectedChannelRef(SubMonitorRequest& request) const
{
    if (!m_form.m_dataList || request.row < 0 || request.row >= m_form.m_dataList->CountRows())
        return;
    const std::uintptr_t item = m_form.m_dataList->GetRowItem(request.row);
    if (item == 0 || item == CXListBox::kErrorValue)
        return;
    request.slot = m_form.m_dataList->GetRowSlot(request.row);
    if (m_form.m_mode == CStatusRecoderForm::LiveMode) {
        if (const ChannelRecord* channel = m_form.m_dataList->GetRowChannel(request.row)) {
            request.channelId = channel->id;
            request.address = std::int32_t(m_form.m_manager.Devices().FindReceiverIpByChannel(channel->id));
        }
    }
}

void ChartSync::sendToView(int code, platform::LParam lParam)
{
    platform::sendMessage(m_form.m_frame.ChartViewHandle(m_form.m_mode), WM_SR_SYNC, platform::WParam(code), lParam);
}

void ChartSync::sendToFrame(int code, platform::LParam lParam)
{
    platform::sendMessage(m_form.m_frame.ChartFrameHandle(m_form.m_mode), WM_SR_SYNC, platform::WParam(code), lParam);
}

template <class T> void ChartSync::sendRecordToView(int code, T& record)
{
    platform::Message m(WM_SR_SYNC, platform::WParam(code), 0, platform::makePayload<T>(record));
    platform::sendMessage(m_form.m_frame.ChartViewHandle(m_form.m_mode), m);
    // The view may have filled the record in.
    if (const T* back = m.payloadAs<T>())
        record = *back;
}

void ChartSync::NotifyFrameButtons(std::uint8_t buttons)
{
    platform::Message m(WM_SR_SYNC, SyncButtonStates, 0, platform::makePayload<std::uint8_t>(buttons));
    platform::sendMessage(m_form.m_frame.ChartFrameHandle(m_form.m_mode), m);
}

void ChartSync::OnAddChart()
{
    if (m_form.m_mainFlag && m_form.m_dataList->CountRows() == 0)
        return;
    SubMonitorRequest request;
    request.row = m_form.m_mainFlag ? m_form.m_controls.channelList()->currentRow() : m_form.m_selectedRow;
    GetSelectedChannelRef(request);
    if (m_form.m_mode == CStatusRecoderForm::FileMode && request.row >= 0)
        request.fileName = m_form.m_dataList->GetRowName(request.row);
    sendRecordToView(m_form.m_mainFlag ? SyncAddChart : SyncCloseSubChart, request);
}

void ChartSync::NotifyMarksChanged()
{
    sendToView(m_form.m_mainFlag ? SyncMainMarksChanged : SyncSubMarksChanged, m_form.m_chartedSlot);
}

void ChartSync::CopyAlertBucketsToSubChart()
{
    if (m_form.m_mainFlag || m_form.m_chartedSlot >= CXListBox::kSlots || !m_form.m_dataList)
        return;
    CSRAlert& own = m_form.m_controls.channelList()->SlotAlerts(m_form.m_chartedSlot);
    if (m_form.m_dataList != m_form.m_controls.channelList())
        own.CopyBuckets(m_form.m_dataList->SlotAlerts(m_form.m_chartedSlot));
    sendToView(SyncAlertBucketsCopied, m_form.m_chartedSlot);
}

void ChartSync::NotifyRecordingFlag()
{
    if (m_form.m_mainFlag)
        sendToView(SyncRecordingFlag, m_form.m_capture.m_recording ? 1 : 0);
}

void ChartSync::NotifyRefreshed(bool tick)
{
    if (!m_form.m_mainFlag)
        return;
    if (m_reportFlag == 0) {
        // Left out once: the view brought this chart in step itself.
        m_reportFlag = 1;
        return;
    }
    sendToView(SyncRefreshed, m_form.m_mode == CStatusRecoderForm::LiveMode ? 1 : (tick ? 1 : 0));
}

void ChartSync::NotifyFilesClosed()
{
    if (m_form.m_mainFlag && m_form.m_mode == CStatusRecoderForm::FileMode)
        sendToView(SyncFilesClosed, 0);
}

void ChartSync::OnMoveChartUp()
{
    if (!m_form.m_mainFlag)
        sendToView(SyncMoveChartUp, m_form.m_chartNumber);
}

void ChartSync::OnMoveChartDown()
{
    if (!m_form.m_mainFlag)
        sendToView(SyncMoveChartDown, m_form.m_chartNumber);
}

bool ChartSync::PropagateViewState(int code)
{
    if (m_syncEnabled != 1)
        return true;
    sendToView(code, m_form.m_chartNumber);
    return true;
}

void ChartSync::SendMarkRecord(SrSyncRowNotice& notice)
{
    notice.chartIndex = m_form.m_chartNumber;
    sendRecordToView(SyncMarkRecord, notice);
}

void ChartSync::SendMarkTimeRecord(SrSyncSelectionNotice& notice)
{
    notice.chartIndex = m_form.m_chartNumber;
    sendRecordToView(SyncMarkTimeRecord, notice);
}

void ChartSync::SendMarkSelectRecord(SrSyncRowNotice& notice)
{
    notice.chartIndex = m_form.m_chartNumber;
    sendRecordToView(SyncMarkSelectRecord, notice);
}

void ChartSync::NotifyMarksChangedOthers()
{
    sendToView(m_form.m_mainFlag ? SyncMainMarksChangedOthers : SyncSubMarksChangedOthers, m_form.m_chartedSlot);
}

void ChartSync::FocusNextChart() { sendToFrame(SyncFocusNextChart, m_form.m_chartNumber); }

void ChartSync::NotifyChartTouched() { sendToView(SyncChartTouched, m_form.m_chartNumber); }

void ChartSync::NotifyChannelStatus(std::int32_t channelId)
{
    platform::sendMessage(m_form.m_frame.ChartViewHandle(CStatusRecoderForm::LiveMode), WM_SR_SYNC, SyncChannelStatus,
                          channelId);
}

void ChartSync::NotifyFrame(int code) { sendToFrame(code, 0); }

void ChartSync::NotifyHoldValuesChanged()
{
    if (!m_form.m_mainFlag)
        sendToView(SyncHoldValues, m_form.m_chartedSlot);
}

void ChartSync::ShowSlotInChart(int slot)
{
    if (!m_form.m_dataList)
        return;
    int row = -1;
    for (int r = 0; r < m_form.m_dataList->CountRows(); ++r)
        if (m_form.m_dataList->GetRowSlot(r) == slot) {
            row = r;
            break;
        }
    if (row < 0)
        return;
    m_form.m_selectedRow = std::uint8_t(row);
    m_form.m_chartedSlot = std::uint8_t(slot);
    const QString text = CXListBox::ShownText(m_form.m_dataList->GetRowText(row));
    m_form.m_controls.channelList()->setUpdatesEnabled(false);
    {
        const QSignalBlocker block(m_form.m_controls.channelList());
        m_form.m_controls.channelList()->ClearAllRows();
        if (m_form.m_mode == CStatusRecoderForm::LiveMode) {
            m_form.m_controls.channelList()->AddChannelRow(0, text, m_form.m_dataList->SlotData(slot).deviceAddress(),
                                                m_form.m_dataList->GetRowChannel(row),
                                                m_form.m_dataList->GetRowName(row));
        } else {
            m_form.m_controls.channelList()->AddFileRow(m_form.m_dataList->GetRowFileName(row), kChartFileRowValue, text, 0);
        }
        m_form.m_controls.channelList()->SetItemHeight(0, 40);
    }
    m_form.m_controls.channelList()->setUpdatesEnabled(true);
}

void ChartSync::ShowSelectedSlotInChart()
{
    if (m_form.m_mode != CStatusRecoderForm::LiveMode)
        return;
    ShowSlotInChart(m_form.m_chartedSlot);
    m_form.m_controls.channelList()->setGeometry(9, 39, 222, m_form.m_controls.channelList()->textTooWide() ? 57 : 40);
}

void ChartSync::GetViewState(ChartViewState& state) const
{
    state.mainChart = m_form.m_mainFlag;
    state.chartIndex = m_form.m_chartNumber;
    state.position
        = m_form.m_window.m_counts.end == m_form.m_window.m_counts.total ? m_form.m_window.m_counts.end + 1 : m_form.m_window.m_counts.end;
    state.sampleCount = m_form.m_window.m_counts.total;
    state.zoomLevel = m_form.m_window.m_timeDivision;
    state.autoScroll = m_form.m_controls.autoScrollBox()->isChecked() ? 1 : 0;
}

void ChartSync::ApplyViewState(const ChartViewState& state)
{
    const int k = state.part;
    const auto pointsOf
        = [](int division) { return division >= 1 && division <= kTimeScaleCount ? PointsPerScreen(division - 1) : 1; };
    if (k == ChartViewState::All || k == ChartViewState::AutoScroll) {
        if (m_form.m_controls.autoScrollBox()->isChecked() != (state.autoScroll != 0)) {
            m_form.m_controls.autoScrollBox()->setChecked(state.autoScroll != 0);
            m_form.m_navigation.UpdateScrollBar();
        }
        if (k == ChartViewState::AutoScroll) {
            m_reportFlag = 0;
            m_form.m_window.RefreshChart();
        }
    }
    if (k == ChartViewState::All || k == ChartViewState::Zoom) {
        if (m_form.m_window.m_timeDivision != state.zoomLevel) {
            m_form.m_window.m_timeDivision = state.zoomLevel;
            const QSignalBlocker block(m_form.m_controls.slider());
            m_form.m_controls.slider()->setValue(11 - state.zoomLevel);
            m_form.m_controls.slider()->update();
            const SrSampleRing* samples = m_form.m_window.chartedSamples();
            const int n = samples ? samples->size() : 0;
            if (m_form.m_mode == CStatusRecoderForm::FileMode && state.sampleCount != n) {
                m_form.m_window.m_counts.end = ChartNavigation::scaledEnd(
                    state.position, state.sampleCount, pointsOf(state.zoomLevel), m_form.m_window.pointsPerScreen(), n);
                m_form.m_window.m_counts.previousEnd = m_form.m_window.m_counts.end;
            }
            m_reportFlag = 0;
            m_form.m_window.m_timeDivisionChanging = true;
            m_form.m_window.RefreshChart();
            // Not left over for a later refresh when nothing was charted.
            m_form.m_window.m_timeDivisionChanging = false;
            m_form.update();
        }
    }
    if (k == ChartViewState::All || k == ChartViewState::Position) {
        const int p = m_form.m_window.pointsPerScreen();
        const SrSampleRing* samples = m_form.m_window.chartedSamples();
        const int n = samples ? samples->size() : 0;
        int end;
        if ((m_form.m_mode == CStatusRecoderForm::LiveMode && !m_form.m_controls.autoScrollBox()->isChecked())
            || state.sampleCount == n) {
            end = state.position;
        } else {
            end = ChartNavigation::scaledEnd(state.position, state.sampleCount, pointsOf(state.zoomLevel), p, n);
            m_form.m_window.m_counts.previousEnd = end;
        }
        if (end < p) {
            if (m_form.m_window.m_counts.end <= p)
                return;
            end = p;
        }
        m_form.m_window.m_counts.end = end;
        m_reportFlag = 0;
        m_form.m_window.RefreshChart();
        m_form.update();
    }
}
