// The alert and mark lists beside a chart, their selection and keys, and the
// channel list's selection.
#include "rfchart/ChartEventLists.h"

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

namespace {

enum MarkColumn : int { ColDateTime = 0, ColEvent = 1, ColNumber = 2, ColKind = 3 };

QString markTimeText(const SystemTime& t)
{
    return QString::asprintf("%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

bool sameTimeToMs(const SystemTime& a, const SystemTime& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute
        && a.second == b.second && a.milliseconds == b.milliseconds;
}

QString removeAmpersands(QString text) { return text.remove(QLatin1Char('&')); }

int firstSelectedRow(QTreeWidget* list)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->isSelected())
            return i;
    return -1;
}

int lastSelectedRow(QTreeWidget* list)
{
    for (int i = list->topLevelItemCount() - 1; i >= 0; --i)
        if (list->topLevelItem(i)->isSelected())
            return i;
    return -1;
}

} // namespace


void ChartEventLists::FillAlertList()
{
    if (!m_form.hasChartedRows())
        return;
    const auto& alerts = m_form.m_dataList->SlotAlerts(m_form.m_chartedSlot).alerts();
    if (m_form.m_controls.alertList()->topLevelItemCount() == int(alerts.size()))
        return;
    m_form.m_controls.alertList()->setUpdatesEnabled(false);
    int j = 0;
    for (const SrAlertRecord& a : alerts) {
        QTreeWidgetItem* item = m_form.m_controls.alertList()->topLevelItem(j);
        if (!item)
            item = new QTreeWidgetItem(m_form.m_controls.alertList());
        item->setText(ColDateTime, a.timeText);
        item->setText(ColEvent, a.eventText);
        ++j;
    }
    while (m_form.m_controls.alertList()->topLevelItemCount() > j)
        delete m_form.m_controls.alertList()->takeTopLevelItem(m_form.m_controls.alertList()->topLevelItemCount() - 1);
    m_form.m_controls.FillListColours(m_form.m_controls.alertList());
    m_form.m_controls.alertList()->setUpdatesEnabled(true);
}

void ChartEventLists::FillMarkList()
{
    if (!m_form.hasChartedRows())
        return;
    const CSRMark& marks = m_form.m_dataList->SlotMarks(m_form.m_chartedSlot);
    if (m_form.m_controls.markList()->topLevelItemCount() == marks.countOwn() + marks.countAll())
        return;
    m_form.m_controls.markList()->setUpdatesEnabled(false);
    const QSignalBlocker block(m_form.m_controls.markList());
    m_form.m_controls.markList()->clear();
    for (const SrMark& m : marks.marks()) {
        if (m.state != 1)
            continue;
        auto* item = new QTreeWidgetItem(m_form.m_controls.markList());
        item->setText(ColDateTime, markTimeText(m.time));
        item->setText(ColEvent, platform::ansiFieldToString(m.name));
        item->setText(ColNumber, QString::number(m.number));
        item->setText(ColKind, QString::number(m.kind));
        item->setData(ColDateTime, Qt::UserRole, QVariant::fromValue<qint64>(timeToMilliseconds(m.time)));
    }
    m_form.m_controls.FillListColours(m_form.m_controls.markList());
    m_form.m_controls.markList()->setUpdatesEnabled(true);
}

void ChartEventLists::SyncMarkList(const SrSyncRowNotice& notice)
{
    if (!m_form.hasChartedRows())
        return;
    const int previous = firstSelectedRow(m_form.m_controls.markList());
    const int previousCount = m_form.m_controls.markList()->topLevelItemCount();
    int target = -1;
    const QSignalBlocker block(m_form.m_controls.markList());
    if (notice.refillMarkList) {
        // Refilled whatever the count says.
        m_form.m_controls.markList()->clear();
        FillMarkList();
        const qint64 wanted = timeToMilliseconds(notice.time);
        for (int i = 0; i < m_form.m_controls.markList()->topLevelItemCount(); ++i)
            if (m_form.m_controls.markList()->topLevelItem(i)->data(ColDateTime, Qt::UserRole).toLongLong() == wanted) {
                target = i;
                break;
            }
        if (target < 0 && m_form.m_controls.markList()->topLevelItemCount() >= previousCount)
            target = previous;
    } else {
        m_form.m_controls.markList()->clearSelection();
        int i = 0;
        for (const SrMark& m : m_form.m_dataList->SlotMarks(m_form.m_chartedSlot).marks()) {
            if (m.state != 1)
                continue;
            if (sameTimeToMs(m.time, notice.time)) {
                target = i;
                break;
            }
            ++i;
        }
    }
    if (target >= 0 && target < m_form.m_controls.markList()->topLevelItemCount()) {
        QTreeWidgetItem* item = m_form.m_controls.markList()->topLevelItem(target);
        m_form.m_controls.markList()->setCurrentItem(
            item, 0, notice.selectOnly ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect);
        m_form.m_controls.markList()->scrollToItem(item);
    }
    if (notice.updateHighlight == 1)
        HighlightMark(notice);
}

void ChartEventLists::HighlightMark(const SrSyncRowNotice& notice)
{
    const MarkMarker* found = nullptr;
    for (const MarkMarker& m : m_form.m_window.m_markers)
        if (m.kind == notice.kind && sameTimeToMs(m.time, notice.time)) {
            found = &m;
            break;
        }
    if (found) {
        m_form.m_navigation.m_selectedMarkIndex = found->index;
        m_form.m_navigation.m_selectedMarkTime = found->time;
        m_form.m_navigation.m_selectedMarkKind = found->kind;
        m_form.m_navigation.m_selectedMarkNumber = found->number;
        const ChartRect plot = m_form.m_window.plotRect();
        m_form.m_layout.SetHighlightBand({found->x - 7, plot.top, found->x + 7, plot.bottom});
    }
    if (notice.highlightWanted == 1 && found && notice.selectOnly == 0) {
        m_form.m_navigation.m_rightClickHighlight = true;
    } else {
        m_form.m_navigation.m_selectedMarkIndex = -1;
        m_form.m_navigation.m_selectedMarkTime = SystemTime{};
        m_form.m_navigation.m_rightClickHighlight = false;
    }
    m_form.m_window.RedrawChart();
}

void ChartEventLists::ShowAlertList()
{
    m_form.m_controls.alertList()->setVisible(m_form.m_display.m_options[DisplayOptions::AlertList] != 0);
    m_form.m_window.RedrawChart();
}

void ChartEventLists::ShowMarkList()
{
    m_form.m_controls.markList()->setVisible(m_form.m_display.m_options[DisplayOptions::MarkList] != 0);
    m_form.m_window.RedrawChart();
}

void ChartEventLists::ShowMarkButton()
{
    m_form.m_controls.markButton()->setVisible(m_form.m_display.m_options[DisplayOptions::MarkHoldRow] != 0);
}

void ChartEventLists::ClearAlertSelection()
{
    if (!m_form.hasChartedRows() || !m_form.m_display.m_options[DisplayOptions::AlertList])
        return;
    const QSignalBlocker block(m_form.m_controls.alertList());
    m_form.m_controls.alertList()->clearSelection();
    m_form.m_controls.alertList()->setCurrentItem(nullptr);
    m_form.m_navigation.m_selectedAlertText.clear();
    m_form.m_window.RedrawChart();
}

void ChartEventLists::ClearMarkSelection()
{
    if (!m_form.hasChartedRows())
        return;
    const QSignalBlocker block(m_form.m_controls.markList());
    m_form.m_controls.markList()->clearSelection();
    m_form.m_navigation.m_selectedMarkIndex = -1;
    m_form.m_navigation.m_selectedMarkTime = SystemTime{};
    m_form.m_window.RedrawChart();
}

void ChartEventLists::onListKey(QTreeWidget* list, int key)
{
    if (list->topLevelItemCount() <= 1)
        return;
    const int target = key == Qt::Key_Down ? lastSelectedRow(list) + 1 : firstSelectedRow(list) - 1;
    if (target < 0 || target >= list->topLevelItemCount())
        return;
    if (list == m_form.m_controls.alertList()) {
        m_alertKeyPending = true;
        m_alertKeyTarget = target;
    } else {
        m_markKeyPending = true;
        m_markKeyTarget = target;
    }
}

void ChartEventLists::onListSelectionChanged(QTreeWidget* list)
{
    bool& pending = list == m_form.m_controls.alertList() ? m_alertKeyPending : m_markKeyPending;
    int& target = list == m_form.m_controls.alertList() ? m_alertKeyTarget : m_markKeyTarget;
    if (!pending || firstSelectedRow(list) != target)
        return;
    pending = false;
    target = -1;
    if (list == m_form.m_controls.alertList())
        OnAlertListSelect();
    else
        OnMarkListSelect();
}

void ChartEventLists::scrollToTime(const SystemTime& t)
{
    const SystemTime d = CMyTime(t).SubtractTimeOfDay(m_form.m_window.m_firstSample);
    const int s = d.hour * 3600 + d.minute * 60 + d.second;
    const int p = m_form.m_window.pointsPerScreen();
    m_form.m_controls.autoScrollBox()->setChecked(false);
    m_form.m_window.m_counts.end = std::max(s + p / 2, p);
    if (m_form.m_window.m_counts.end >= m_form.m_window.m_counts.total) {
        m_form.m_window.m_counts.end = m_form.m_window.m_counts.total;
        m_form.m_controls.autoScrollBox()->setChecked(true);
    }
    m_form.m_window.RefreshChart();
    if (m_form.m_sync.m_syncEnabled) {
        m_form.m_sync.PropagateViewState(SyncAutoScroll);
        m_form.m_sync.PropagateViewState(SyncPosition);
    }
}

void ChartEventLists::OnMarkListSelect()
{
    const int row = firstSelectedRow(m_form.m_controls.markList());
    if (row < 0) {
        m_form.m_navigation.m_selectedMarkIndex = -1;
        m_form.m_navigation.m_selectedMarkTime = SystemTime{};
        m_form.m_navigation.m_rightClickHighlight = false;
        m_form.m_window.RedrawChart();
    } else if (m_form.hasChartedRows()) {
        QTreeWidgetItem* item = m_form.m_controls.markList()->topLevelItem(row);
        const SrMark mark = m_form.m_dataList->SlotMarks(m_form.m_chartedSlot)
                                .FindMark(item->text(ColNumber).toInt(), item->text(ColKind).toInt());
        if (mark.number != kSrNoMarkNumber && mark.state == 1) {
            if (CMyTime(mark.time).IsAtOrBefore(m_form.m_window.m_firstVisible)
                || CMyTime(mark.time).IsAtOrAfter(m_form.m_window.m_lastVisible))
                scrollToTime(mark.time);
            SrSyncRowNotice n;
            n.slot = m_form.m_chartedSlot;
            n.time = mark.time;
            n.kind = mark.kind;
            n.highlightWanted = 1;
            n.updateHighlight = 1;
            HighlightMark(n);
        }
    }
    SrSyncRowNotice row21;
    row21.slot = m_form.m_chartedSlot;
    m_form.m_sync.SendMarkSelectRecord(row21);
    SrSyncSelectionNotice sel;
    sel.slot = m_form.m_chartedSlot;
    sel.flag = 1;
    m_form.m_sync.SendMarkTimeRecord(sel);
}

void ChartEventLists::OnAlertListSelect()
{
    const int first = firstSelectedRow(m_form.m_controls.alertList());
    if (first >= 0) {
        const QSignalBlocker block(m_form.m_controls.alertList());
        for (int i = first + 1; i < m_form.m_controls.alertList()->topLevelItemCount(); ++i)
            m_form.m_controls.alertList()->topLevelItem(i)->setSelected(false);
    }
    if (first < 0) {
        m_form.m_navigation.m_selectedAlertText.clear();
        m_form.m_window.RefreshChart();
    } else {
        m_form.m_navigation.m_selectedAlertText = m_form.m_controls.alertList()->topLevelItem(first)->text(ColDateTime);
        if (m_form.hasChartedRows()) {
            const auto& alerts = m_form.m_dataList->SlotAlerts(m_form.m_chartedSlot).alerts();
            for (auto it = alerts.rbegin(); it != alerts.rend(); ++it) {
                if (it->timeText != m_form.m_navigation.m_selectedAlertText)
                    continue;
                if (!(CMyTime(it->time).IsLaterThan(m_form.m_window.m_firstVisible)
                      && CMyTime(it->time).IsEarlierThan(m_form.m_window.m_lastVisible)))
                    scrollToTime(it->time);
                break;
            }
        }
        m_form.m_window.RefreshChart();
    }
    SrSyncSelectionNotice sel;
    sel.slot = m_form.m_chartedSlot;
    sel.flag = 1;
    m_form.m_sync.SendMarkTimeRecord(sel);
    SrSyncRowNotice row21;
    row21.slot = m_form.m_chartedSlot;
    m_form.m_sync.SendMarkSelectRecord(row21);
}

void ChartEventLists::OnChannelListSelChange()
{
    m_form.m_sync.NotifyChartTouched();
    if (!m_form.m_mainFlag)
        return;
    const int row = m_form.m_controls.channelList()->currentRow();
    if (row < 0 || removeAmpersands(m_form.m_controls.channelList()->GetRowText(row)).isEmpty())
        return;
    const std::uintptr_t item = m_form.m_controls.channelList()->GetRowItem(row);
    if (item == 0 || item == CXListBox::kErrorValue)
        return;
    const int slot = m_form.m_controls.channelList()->GetRowSlot(row);
    m_form.m_selectedRow = std::uint8_t(row);

    const int previousTotal = m_form.m_window.m_counts.previousTotal;
    if (slot != m_form.m_chartedSlot) {
        m_form.m_navigation.m_selectedAlertText.clear();
        m_form.m_controls.alertList()->clear();
        m_form.m_controls.markList()->clear();
        m_form.m_navigation.m_selectedMarkIndex = -1;
        m_form.m_navigation.m_selectedMarkTime = SystemTime{};
        m_form.m_window.m_labels = {};
        if (slot >= 0 && slot < CXListBox::kSlots) {
            m_form.m_window.m_maxHold = m_form.m_controls.channelList()->SlotData(slot).maxHold();
            m_form.m_window.m_minHold = m_form.m_controls.channelList()->SlotData(slot).minHold();
        }
        m_form.m_window.ClearChart();
        if (m_form.m_mode == CStatusRecoderForm::LiveMode) {
            const bool online = m_form.m_frame.IsOnline();
            if (online)
                m_form.stopTimer(chartTimer::kRefreshTick);
            m_form.m_chartedSlot = std::uint8_t(slot);
            m_form.m_window.m_previousCount = 0;
            if (online) {
                m_form.m_sync.UpdateFrameButtons();
                m_form.setTimer(chartTimer::kRefreshTick, chartTimer::kIntervalMs);
            }
            m_form.m_navigation.UpdateScrollBar();
        } else {
            m_form.m_chartedSlot = std::uint8_t(slot);
            m_form.m_sync.UpdateFrameButtons();
            const int p = m_form.m_window.pointsPerScreen();
            const int n
                = slot >= 0 && slot < CXListBox::kSlots ? m_form.m_controls.channelList()->SlotData(slot).Samples().size() : 0;
            if (p < n) {
                if (n != m_form.m_window.m_counts.previousTotal) {
                    m_form.m_window.m_counts.end
                        = ChartNavigation::scaledEnd(m_form.m_window.m_counts.end, m_form.m_window.m_counts.total, p, p, n);
                    m_form.m_window.m_counts.total = n;
                }
            } else {
                m_form.m_window.m_counts.end = m_form.m_window.m_counts.total = n;
            }
            m_form.m_window.m_counts.previousEnd = m_form.m_window.m_counts.end;
            m_form.m_window.m_counts.previousTotal = m_form.m_window.m_counts.total;
        }
    }
    SrSyncRowNotice notice;
    notice.slot = m_form.m_chartedSlot;
    SyncMarkList(notice);
    m_form.m_sync.SendMarkRecord(notice);
    m_form.m_window.RefreshChart();
    if (m_form.m_mode == CStatusRecoderForm::FileMode && m_form.m_window.m_counts.total != previousTotal)
        m_form.m_sync.PropagateViewState(SyncPosition);
    if (const ChannelRecord* channel = m_form.m_controls.channelList()->GetRowChannel(row))
        m_form.m_intake.SelectChannelInOtherPanes(channel->id);
}

void ChartEventLists::SelectAlertRow(int row, const QString& text)
{
    {
        const QSignalBlocker block(m_form.m_controls.alertList());
        m_form.m_controls.alertList()->clearSelection();
        if (row != -1 && row >= 0 && row < m_form.m_controls.alertList()->topLevelItemCount()) {
            QTreeWidgetItem* item = m_form.m_controls.alertList()->topLevelItem(row);
            m_form.m_controls.alertList()->setCurrentItem(item);
            item->setSelected(true);
            m_form.m_controls.alertList()->scrollToItem(item);
        }
    }
    m_form.m_navigation.m_selectedAlertText = text;
    m_form.m_window.RefreshChart();
    m_form.update();
}
