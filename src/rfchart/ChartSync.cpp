// What a chart tells its view and frame, and what the view asks of a chart.
#include "rfchart/ChartSync.h"

#include "config/Config.h"
#include "controls/ThemeButton.h"
#include "devices/ProcedureFlags.h"
#include "model/DataManager.h"
#include "model/DeviceRecords.h"
#include "platform/AnsiText.h"
#include "rfchart/ChartFileIo.h"
#include "rfchart/ChartFormControls.h"
#include "rfchart/ChartModel.h"
#include "rfchart/ChartShell.h"
#include "rfchart/ChartWindow.h"
#include "rfchart/MyTime.h"
#include "rfchart/RecorderFrame.h"
#include "rfchart/SRDisplaySetting.h"
#include "rfchart/SrProgressDialog.h"
#include "rfchart/XListBox.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSlider>
#include <QTreeWidget>

#include <algorithm>


// On the main chart the button also goes off once the main chart and kSubCharts sub charts are
// shown. A sub chart's button needs only rows, because there OnAddChart sends a close request, not
// an add.
void ChartSync::UpdateAddChartButton()
{
    const bool rows = m_model.dataList() && m_model.dataList()->CountRows() > 0;
    if (m_model.isMainChart())
        m_shell.controls().addChartButton()->setEnabled(rows && m_chartsShown < 1 + ChartModel::kSubCharts);
    else
        m_shell.controls().addChartButton()->setEnabled(rows);
}

void ChartSync::UpdateFrameButtons()
{
    // The focus is the user's: it moves to the list only off a button that
    // this update disables (else it would fall to the next control of the window).
    CXListBox* list = m_shell.controls().channelList();
    // Taken before the first setEnabled below, since a disabled button may already have lost the
    // focus. The guard runs on the early return as well.
    const QPointer<QWidget> focus = list->window()->focusWidget();
    const bool focusEnabled = focus && focus->isEnabled();
    const auto keepFocus = qScopeGuard([&] {
        if (focusEnabled && focus && !focus->isEnabled())
            list->setFocus(Qt::OtherFocusReason);
    });
    UpdateAddChartButton();
    const int rows = m_shell.controls().channelList()->CountRows();
    // The order is capture, quit, clear all, save all, mark all, as SendButtonStates takes them.
    // With no charted slot or no rows, only capture in file mode stays on.
    bool bits[5] = {m_model.mode() == ChartModel::FileMode, false, false, false, false};
    if (m_model.chartedSlot() < CXListBox::kSlots && rows > 0) {
        const int row = m_model.selectedRow();
        // A selected row that is gone or has no item leaves the mark button and the frame's
        // buttons as they were; only the add button has been updated by then.
        if (row >= rows || m_shell.controls().channelList()->GetRowItem(row) == 0)
            return;
        const int slot = m_shell.controls().channelList()->GetRowSlot(row);
        const int st
            = slot >= 0 && slot < CXListBox::kSlots ? m_shell.controls().channelList()->SlotData(slot).rowState() : 0;
        // Starts with everything on, and the row state takes buttons away. Online, state 0 leaves
        // capture alone, states 1 and 2 lose only quit, and state 3 loses only capture.
        bool on[5] = {true, true, true, true, true};
        if (m_model.mode() == ChartModel::LiveMode) {
            if (m_shell.frame().IsOnline()) {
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
            // In file mode the row state plays no part; only a list that has reached kSlots rows
            // switches the first button off.
            on[0] = false;
        }
        std::copy(std::begin(on), std::end(on), std::begin(bits));
    }
    m_shell.controls().markButton()->setEnabled(bits[4]);
    SendButtonStates(bits[0], bits[1], bits[2], bits[3], bits[4]);
}

// Packs the states into one byte, capture in the lowest bit and mark all in the fifth: capture and
// save all together give 1 + 8 = 9.
void ChartSync::SendButtonStates(bool capture, bool quit, bool clearAll, bool saveAll, bool markAll)
{
    NotifyFrameButtons(
        std::uint8_t((capture ? 1 : 0) | (quit ? 2 : 0) | (clearAll ? 4 : 0) | (saveAll ? 8 : 0) | (markAll ? 16 : 0)));
}

// Fills in the request for the row the caller has set. On a row out of range, or one without a
// valid item, the request keeps the values it came with. The slot is set in both modes, the
// channel id and address only in live mode.
void ChartSync::GetSelectedChannelRef(SubMonitorRequest& request) const
{
    if (!m_model.dataList() || request.row < 0 || request.row >= m_model.dataList()->CountRows())
        return;
    const std::uintptr_t item = m_model.dataList()->GetRowItem(request.row);
    if (item == 0 || item == CXListBox::kErrorValue)
        return;
    request.slot = m_model.dataList()->GetRowSlot(request.row);
    if (m_model.mode() == ChartModel::LiveMode) {
        if (const ChannelRecord* channel = m_model.dataList()->GetRowChannel(request.row)) {
            request.channelId = channel->id;
            request.address = std::int32_t(m_shell.manager().Devices().FindReceiverIpByChannel(channel->id));
        }
    }
}

void ChartSync::sendToView(int code, platform::LParam lParam)
{
    platform::sendMessage(m_shell.frame().ChartViewHandle(m_model.mode()), WM_SR_SYNC, platform::WParam(code), lParam);
}

void ChartSync::sendToFrame(int code, platform::LParam lParam)
{
    platform::sendMessage(m_shell.frame().ChartFrameHandle(m_model.mode()), WM_SR_SYNC, platform::WParam(code), lParam);
}

// The record travels as the message's payload and is assigned back after the send, so callers must
// expect their own object to change. If the message holds no payload of this type afterwards, the
// record stays as it was.
template <class T> void ChartSync::sendRecordToView(int code, T& record)
{
    platform::Message m(WM_SR_SYNC, platform::WParam(code), 0, platform::makePayload<T>(record));
    platform::sendMessage(m_shell.frame().ChartViewHandle(m_model.mode()), m);
    // The view may have filled the record in.
    if (const T* back = m.payloadAs<T>())
        record = *back;
}

void ChartSync::NotifyFrameButtons(std::uint8_t buttons)
{
    platform::Message m(WM_SR_SYNC, SyncButtonStates, 0, platform::makePayload<std::uint8_t>(buttons));
    platform::sendMessage(m_shell.frame().ChartFrameHandle(m_model.mode()), m);
}

// One handler for both kinds of chart: the main chart asks for a new chart on its list's current
// row, a sub chart asks to be closed and names its selected row.
void ChartSync::OnAddChart()
{
    if (m_model.isMainChart() && m_model.dataList()->CountRows() == 0)
        return;
    SubMonitorRequest request;
    request.row = m_model.isMainChart() ? m_shell.controls().channelList()->currentRow() : m_model.selectedRow();
    GetSelectedChannelRef(request);
    if (m_model.mode() == ChartModel::FileMode && request.row >= 0)
        request.fileName = m_model.dataList()->GetRowName(request.row);
    sendRecordToView(m_model.isMainChart() ? SyncAddChart : SyncCloseSubChart, request);
}

void ChartSync::NotifyMarksChanged()
{
    sendToView(m_model.isMainChart() ? SyncMainMarksChanged : SyncSubMarksChanged, m_model.chartedSlot());
}

void ChartSync::CopyAlertBucketsToSubChart()
{
    // A charted slot of kSlots or more means nothing is charted, and SlotAlerts must not be asked
    // for it.
    if (m_model.isMainChart() || m_model.chartedSlot() >= CXListBox::kSlots || !m_model.dataList())
        return;
    CSRAlert& own = m_shell.controls().channelList()->SlotAlerts(m_model.chartedSlot());
    // When the chart's own list is also the data list, source and target are the same buckets, so
    // nothing is copied. The view is told in both cases.
    if (m_model.dataList() != m_shell.controls().channelList())
        own.CopyBuckets(m_model.dataList()->SlotAlerts(m_model.chartedSlot()));
    sendToView(SyncAlertBucketsCopied, m_model.chartedSlot());
}

void ChartSync::NotifyRecordingFlag()
{
    if (m_model.isMainChart())
        sendToView(SyncRecordingFlag, m_model.capture().recording ? 1 : 0);
}

// Reports a refresh of the main chart to the view. Live mode reports 1 whatever the tick; file
// mode passes the tick on.
void ChartSync::NotifyRefreshed(bool tick)
{
    if (!m_model.isMainChart())
        return;
    // A zero drops exactly one report and is set back to 1 here: after SuppressNextReport the
    // first refresh is silent and the second is sent.
    if (m_model.requests().report == 0) {
        // Left out once: the view brought this chart in step itself.
        m_model.requests().report = 1;
        return;
    }
    sendToView(SyncRefreshed, m_model.mode() == ChartModel::LiveMode ? 1 : (tick ? 1 : 0));
}

void ChartSync::NotifyFilesClosed()
{
    if (m_model.isMainChart() && m_model.mode() == ChartModel::FileMode)
        sendToView(SyncFilesClosed, 0);
}

void ChartSync::OnMoveChartUp()
{
    if (!m_model.isMainChart())
        sendToView(SyncMoveChartUp, m_model.chartNumber());
}

void ChartSync::OnMoveChartDown()
{
    if (!m_model.isMainChart())
        sendToView(SyncMoveChartDown, m_model.chartNumber());
}

// Sends only while syncing is on, and returns true either way, so the result does not tell whether
// a message went out.
bool ChartSync::PropagateViewState(int code)
{
    if (m_model.requests().syncEnabled != 1)
        return true;
    sendToView(code, m_model.chartNumber());
    return true;
}

// Like the two senders below, stamps this chart's number over whatever the caller put in
// chartIndex; the view's answer comes back in the same notice.
void ChartSync::SendMarkRecord(SrSyncRowNotice& notice)
{
    notice.chartIndex = m_model.chartNumber();
    sendRecordToView(SyncMarkRecord, notice);
}

void ChartSync::SendMarkTimeRecord(SrSyncSelectionNotice& notice)
{
    notice.chartIndex = m_model.chartNumber();
    sendRecordToView(SyncMarkTimeRecord, notice);
}

void ChartSync::SendMarkSelectRecord(SrSyncRowNotice& notice)
{
    notice.chartIndex = m_model.chartNumber();
    sendRecordToView(SyncMarkSelectRecord, notice);
}

void ChartSync::NotifyMarksChangedOthers()
{
    sendToView(m_model.isMainChart() ? SyncMainMarksChangedOthers : SyncSubMarksChangedOthers, m_model.chartedSlot());
}

void ChartSync::FocusNextChart() { sendToFrame(SyncFocusNextChart, m_model.chartNumber()); }

void ChartSync::NotifyChartTouched() { sendToView(SyncChartTouched, m_model.chartNumber()); }

void ChartSync::NotifyChannelStatus(std::int32_t channelId)
{
    // Goes to the live view whatever this chart's own mode is, unlike sendToView, which picks the
    // view by mode.
    platform::sendMessage(m_shell.frame().ChartViewHandle(ChartModel::LiveMode), WM_SR_SYNC, SyncChannelStatus,
                          channelId);
}

void ChartSync::NotifyFrame(int code) { sendToFrame(code, 0); }

void ChartSync::NotifyHoldValuesChanged()
{
    if (!m_model.isMainChart())
        sendToView(SyncHoldValues, m_model.chartedSlot());
}

// Makes the slot the charted one and rebuilds the chart's own list as a single row copied from the
// data list. A slot without a row there changes nothing.
void ChartSync::ShowSlotInChart(int slot)
{
    if (!m_model.dataList())
        return;
    int row = -1;
    for (int r = 0; r < m_model.dataList()->CountRows(); ++r)
        if (m_model.dataList()->GetRowSlot(r) == slot) {
            row = r;
            break;
        }
    if (row < 0)
        return;
    // Both are kept as 8-bit values, so row and slot have to stay below 256.
    m_model.setSelectedRow(std::uint8_t(row));
    m_model.setChartedSlot(std::uint8_t(slot));
    const QString text = CXListBox::ShownText(m_model.dataList()->GetRowText(row));
    // Updates are off so the emptied list is not painted, and signals are blocked so clearing and
    // refilling do not look like selection changes to the list's listeners.
    m_shell.controls().channelList()->setUpdatesEnabled(false);
    {
        const QSignalBlocker block(m_shell.controls().channelList());
        m_shell.controls().channelList()->ClearAllRows();
        if (m_model.mode() == ChartModel::LiveMode) {
            m_shell.controls().channelList()->AddChannelRow(0, text, m_model.dataList()->SlotData(slot).deviceAddress(),
                                                            m_model.dataList()->GetRowChannel(row),
                                                            m_model.dataList()->GetRowName(row));
        } else {
            m_shell.controls().channelList()->AddFileRow(m_model.dataList()->GetRowFileName(row), kChartFileRowValue,
                                                         text, 0);
        }
        m_shell.controls().channelList()->SetItemHeight(0, 40);
    }
    m_shell.controls().channelList()->setUpdatesEnabled(true);
}

void ChartSync::ShowSelectedSlotInChart()
{
    if (m_model.mode() != ChartModel::LiveMode)
        return;
    ShowSlotInChart(m_model.chartedSlot());
    // Done after the refill, because textTooWide has to judge the new row; a text that is too wide
    // gets 17 more pixels of height.
    m_shell.controls().channelList()->setGeometry(9, 39, 222,
                                                  m_shell.controls().channelList()->textTooWide() ? 57 : 40);
}

void ChartSync::GetViewState(ChartViewState& state) const
{
    state.mainChart = m_model.isMainChart();
    state.chartIndex = m_model.chartNumber();
    // A window that ends at the last sample is reported one past it, so the receiver can tell it
    // from others: an end of 500 out of 500 gives 501, while 300 out of 500 stays 300.
    state.position = m_model.span().counts.end == m_model.span().counts.total ? m_model.span().counts.end + 1
                                                                              : m_model.span().counts.end;
    state.sampleCount = m_model.span().counts.total;
    state.zoomLevel = m_model.span().timeDivision;
    state.autoScroll = m_shell.controls().autoScrollBox()->isChecked() ? 1 : 0;
}

// Takes over the part of another chart's state that state.part names. All runs the three steps in
// this order, and the position step reads the auto-scroll box that the first step may just have
// set. Each refresh is preceded by report = 0, so that NotifyRefreshed does not report it back to
// the view.
void ChartSync::ApplyViewState(const ChartViewState& state)
{
    const int k = state.part;
    // Time divisions count from 1 and the scale table from 0, so division 1 reads entry 0; a
    // division outside the table counts as 1 point.
    const auto pointsOf
        = [](int division) { return division >= 1 && division <= kTimeScaleCount ? PointsPerScreen(division - 1) : 1; };
    if (k == ChartViewState::All || k == ChartViewState::AutoScroll) {
        if (m_shell.controls().autoScrollBox()->isChecked() != (state.autoScroll != 0)) {
            m_shell.controls().autoScrollBox()->setChecked(state.autoScroll != 0);
            m_model.announceAutoScrollApplied();
        }
        // Under All the refresh is left to the steps below.
        if (k == ChartViewState::AutoScroll) {
            m_model.requests().report = 0;
            m_window.RefreshChart();
        }
    }
    if (k == ChartViewState::All || k == ChartViewState::Zoom) {
        if (m_model.span().timeDivision != state.zoomLevel) {
            m_model.span().timeDivision = state.zoomLevel;
            const QSignalBlocker block(m_shell.controls().slider());
            // The slider runs against the zoom level: level 1 sits at 10 and level 10 at 1.
            // Signals are blocked so that this does not count as a move by the user.
            m_shell.controls().slider()->setValue(11 - state.zoomLevel);
            m_shell.controls().slider()->update();
            const SrSampleRing* samples = m_window.chartedSamples();
            const int n = samples ? samples->size() : 0;
            // Files of different length cannot share a sample position, so the end is converted
            // from the sender's count and scale to this chart's.
            if (m_model.mode() == ChartModel::FileMode && state.sampleCount != n) {
                m_model.span().counts.end = ChartWindowCounts::scaledEnd(
                    state.position, state.sampleCount, pointsOf(state.zoomLevel), m_window.pointsPerScreen(), n);
                m_model.span().counts.previousEnd = m_model.span().counts.end;
            }
            m_model.requests().report = 0;
            m_model.span().timeDivisionChanging = true;
            m_window.RefreshChart();
            // Not left over for a later refresh when nothing was charted.
            m_model.span().timeDivisionChanging = false;
            m_shell.surface().update();
        }
    }
    if (k == ChartViewState::All || k == ChartViewState::Position) {
        const int p = m_window.pointsPerScreen();
        const SrSampleRing* samples = m_window.chartedSamples();
        const int n = samples ? samples->size() : 0;
        int end;
        // The position is taken unchanged when both charts hold the same number of samples, or in
        // live mode with auto-scroll off; otherwise it is scaled to this chart's length.
        if ((m_model.mode() == ChartModel::LiveMode && !m_shell.controls().autoScrollBox()->isChecked())
            || state.sampleCount == n) {
            end = state.position;
        } else {
            end = ChartWindowCounts::scaledEnd(state.position, state.sampleCount, pointsOf(state.zoomLevel), p, n);
            m_model.span().counts.previousEnd = end;
        }
        // An end below one screen is raised to a full screen. With 200 points per screen and a
        // wanted end of 150, a chart at 600 goes to 200, while one at 180 is left without a
        // refresh.
        if (end < p) {
            if (m_model.span().counts.end <= p)
                return;
            end = p;
        }
        m_model.span().counts.end = end;
        m_model.requests().report = 0;
        m_window.RefreshChart();
        m_shell.surface().update();
    }
}

void ChartSync::SetSyncEnabled(bool on) { m_model.requests().syncEnabled = on ? 1 : 0; }

void ChartSync::SetRepaintRequest() { m_model.requests().repaint = true; }

void ChartSync::SetAlertRebuildRequest() { m_model.requests().alertRebuild = true; }

// Holds until the main chart's next NotifyRefreshed, which uses it up; several calls before that
// still drop only one report.
void ChartSync::SuppressNextReport() { m_model.requests().report = 0; }
