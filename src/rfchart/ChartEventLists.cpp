// The alert and mark lists beside a chart, their selection and keys, and the
// channel list's selection.
#include "rfchart/ChartEventLists.h"

#include "config/Config.h"
#include "controls/ThemeButton.h"
#include "devices/ProcedureFlags.h"
#include "model/DataManager.h"
#include "model/DeviceRecords.h"
#include "platform/AnsiText.h"
#include "rfchart/ChartDisplayOptions.h"
#include "rfchart/ChartFileIo.h"
#include "rfchart/ChartFormControls.h"
#include "rfchart/ChartFormLayout.h"
#include "rfchart/ChartModel.h"
#include "rfchart/ChartWindowCounts.h"
#include "rfchart/ChartShell.h"
#include "rfchart/ChartSync.h"
#include "rfchart/ChartTimers.h"
#include "rfchart/ChartWindow.h"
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

// The alert list uses only the first two columns. The number and kind columns are also read back
// as integers by OnMarkListSelect to find the mark, so their text must stay plain numbers.
enum MarkColumn : int { ColDateTime = 0, ColEvent = 1, ColNumber = 2, ColKind = 3 };

// Milliseconds are left out, so two marks within one second show the same text.
QString markTimeText(const SystemTime& t)
{
    return QString::asprintf("%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

bool sameTimeToMs(const SystemTime& a, const SystemTime& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute
        && a.second == b.second && a.milliseconds == b.milliseconds;
}

// Used to tell whether a channel row has a label: a text of nothing but ampersands counts as
// empty.
QString removeAmpersands(QString text) { return text.remove(QLatin1Char('&')); }

// Returns -1 when no row is selected, which callers use as the sign for "nothing picked".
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


// An equal row count is taken to mean the list is up to date, so repeated calls cost little. A
// caller that switches to other data has to empty the list first, as OnChannelListSelChange does.
// Existing rows are reused and only missing ones are created.
void ChartEventLists::FillAlertList()
{
    if (!m_model.hasChartedRows())
        return;
    const auto& alerts = m_model.dataList()->SlotAlerts(m_model.chartedSlot()).alerts();
    if (m_shell.controls().alertList()->topLevelItemCount() == int(alerts.size()))
        return;
    m_shell.controls().alertList()->setUpdatesEnabled(false);
    int j = 0;
    for (const SrAlertRecord& a : alerts) {
        QTreeWidgetItem* item = m_shell.controls().alertList()->topLevelItem(j);
        if (!item)
            item = new QTreeWidgetItem(m_shell.controls().alertList());
        item->setText(ColDateTime, a.timeText);
        item->setText(ColEvent, a.eventText);
        ++j;
    }
    // Surplus rows go from the end, so the rows just filled keep their positions. takeTopLevelItem
    // hands the item over to the caller, hence the delete.
    while (m_shell.controls().alertList()->topLevelItemCount() > j)
        delete m_shell.controls().alertList()->takeTopLevelItem(m_shell.controls().alertList()->topLevelItemCount()
                                                                - 1);
    m_shell.controls().FillListColours(m_shell.controls().alertList());
    m_shell.controls().alertList()->setUpdatesEnabled(true);
}

// Like FillAlertList it trusts an equal count, here own marks plus all marks, but it rebuilds the
// list from nothing instead of reusing rows.
void ChartEventLists::FillMarkList()
{
    if (!m_model.hasChartedRows())
        return;
    const CSRMark& marks = m_model.dataList()->SlotMarks(m_model.chartedSlot());
    if (m_shell.controls().markList()->topLevelItemCount() == marks.countOwn() + marks.countAll())
        return;
    m_shell.controls().markList()->setUpdatesEnabled(false);
    // Clearing the list drops its selection; with signals blocked this is not reported as a
    // selection change.
    const QSignalBlocker block(m_shell.controls().markList());
    m_shell.controls().markList()->clear();
    for (const SrMark& m : marks.marks()) {
        // Only marks in state 1 get a row. SyncMarkList counts rows by the same test, so the two
        // must change together.
        if (m.state != 1)
            continue;
        auto* item = new QTreeWidgetItem(m_shell.controls().markList());
        item->setText(ColDateTime, markTimeText(m.time));
        item->setText(ColEvent, platform::ansiFieldToString(m.name));
        item->setText(ColNumber, QString::number(m.number));
        item->setText(ColKind, QString::number(m.kind));
        // The text stops at seconds, so the time in milliseconds is stored with the row for the
        // search in SyncMarkList.
        item->setData(ColDateTime, Qt::UserRole, QVariant::fromValue<qint64>(timeToMilliseconds(m.time)));
    }
    m_shell.controls().FillListColours(m_shell.controls().markList());
    m_shell.controls().markList()->setUpdatesEnabled(true);
}

// Brings the mark list in line with a notice. After a refill the row is looked up by its stored
// time; without one, the row number is worked out from the slot's marks. The row found becomes the
// current one, and the highlight on the plot follows if the notice asks for it.
void ChartEventLists::SyncMarkList(const SrSyncRowNotice& notice)
{
    if (!m_model.hasChartedRows())
        return;
    // Row and count are taken before the list is cleared, since the fallback after a refill needs
    // both.
    const int previous = firstSelectedRow(m_shell.controls().markList());
    const int previousCount = m_shell.controls().markList()->topLevelItemCount();
    int target = -1;
    const QSignalBlocker block(m_shell.controls().markList());
    if (notice.refillMarkList) {
        // Refilled whatever the count says.
        m_shell.controls().markList()->clear();
        // With the list empty, the count check in FillMarkList can only stop it when there are no
        // marks to add. Its own signal blocker restores the blocked state set here, so signals
        // stay off until this method returns.
        FillMarkList();
        const qint64 wanted = timeToMilliseconds(notice.time);
        for (int i = 0; i < m_shell.controls().markList()->topLevelItemCount(); ++i)
            if (m_shell.controls().markList()->topLevelItem(i)->data(ColDateTime, Qt::UserRole).toLongLong()
                == wanted) {
                target = i;
                break;
            }
        // When the wanted time has no row, the earlier selection is kept by position, provided the
        // list did not shrink. With row 3 selected out of 5 rows, a refill to 5 or more selects
        // row 3 again, while a refill to 4 selects nothing.
        if (target < 0 && m_shell.controls().markList()->topLevelItemCount() >= previousCount)
            target = previous;
    } else {
        m_shell.controls().markList()->clearSelection();
        int i = 0;
        for (const SrMark& m : m_model.dataList()->SlotMarks(m_model.chartedSlot()).marks()) {
            if (m.state != 1)
                continue;
            if (sameTimeToMs(m.time, notice.time)) {
                target = i;
                break;
            }
            // Counts only marks in state 1, so i is a row number and not an index into marks().
            // With states 1, 0, 1 the third mark is row 1.
            ++i;
        }
    }
    // The target comes from the marks or from an earlier selection, so it may be -1 or lie beyond
    // the rows now in the list.
    if (target >= 0 && target < m_shell.controls().markList()->topLevelItemCount()) {
        QTreeWidgetItem* item = m_shell.controls().markList()->topLevelItem(target);
        // With selectOnly set, the row becomes current without any change to the selection;
        // otherwise it becomes the one selected row.
        m_shell.controls().markList()->setCurrentItem(
            item, 0, notice.selectOnly ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect);
        m_shell.controls().markList()->scrollToItem(item);
    }
    if (notice.updateHighlight == 1)
        HighlightMark(notice);
}

// Looks for the mark among the markers of the chart window, by kind and time to the millisecond,
// and takes over its data as the selection. The mark therefore needs a marker there, which is why
// OnMarkListSelect scrolls to it before calling this.
void ChartEventLists::HighlightMark(const SrSyncRowNotice& notice)
{
    const MarkMarker* found = nullptr;
    for (const MarkMarker& m : m_window.markers())
        if (m.kind == notice.kind && sameTimeToMs(m.time, notice.time)) {
            found = &m;
            break;
        }
    if (found) {
        m_model.selection().markIndex = found->index;
        m_model.selection().markTime = found->time;
        m_model.selection().markKind = found->kind;
        m_model.selection().markNumber = found->number;
        const ChartRect plot = m_window.plotRect();
        // The band spans the full plot height and reaches 7 to each side of the marker: a marker
        // at x = 100 gives 93 to 107.
        m_layout.SetHighlightBand({found->x - 7, plot.top, found->x + 7, plot.bottom});
    }
    // The selection stays only if the marker was found, the notice wants the highlight and
    // selectOnly is off. In the other cases the index goes back to -1, meaning no mark.
    if (notice.highlightWanted == 1 && found && notice.selectOnly == 0) {
        m_model.selection().rightClickHighlight = true;
    } else {
        m_model.selection().markIndex = -1;
        m_model.selection().markTime = SystemTime{};
        m_model.selection().rightClickHighlight = false;
    }
    m_window.RedrawChart();
}

void ChartEventLists::ShowAlertList()
{
    m_shell.controls().alertList()->setVisible(m_display.displayOptions()[DisplayOptions::AlertList] != 0);
    m_window.RedrawChart();
}

void ChartEventLists::ShowMarkList()
{
    m_shell.controls().markList()->setVisible(m_display.displayOptions()[DisplayOptions::MarkList] != 0);
    m_window.RedrawChart();
}

void ChartEventLists::ShowMarkButton()
{
    m_shell.controls().markButton()->setVisible(m_display.displayOptions()[DisplayOptions::MarkHoldRow] != 0);
}

void ChartEventLists::FollowDisplayOption(int option)
{
    switch (option) {
    case DisplayOptions::AlertList: ShowAlertList(); break;
    case DisplayOptions::MarkList: ShowMarkList(); break;
    case DisplayOptions::MarkHoldRow: ShowMarkButton(); break;
    default: break;
    }
}

// Does nothing while the alert list is switched off in the display options. The current item is
// reset along with the selection, with signals blocked so that neither counts as a pick.
void ChartEventLists::ClearAlertSelection()
{
    if (!m_model.hasChartedRows() || !m_display.displayOptions()[DisplayOptions::AlertList])
        return;
    const QSignalBlocker block(m_shell.controls().alertList());
    m_shell.controls().alertList()->clearSelection();
    m_shell.controls().alertList()->setCurrentItem(nullptr);
    m_model.selection().alertText.clear();
    m_window.RedrawChart();
}

void ChartEventLists::ClearMarkSelection()
{
    if (!m_model.hasChartedRows())
        return;
    const QSignalBlocker block(m_shell.controls().markList());
    m_shell.controls().markList()->clearSelection();
    m_model.selection().markIndex = -1;
    m_model.selection().markTime = SystemTime{};
    m_window.RedrawChart();
}

// Only notes the row that the key should lead to; onListSelectionChanged acts once the selection
// has arrived there. Key_Down goes below the last selected row and every other key above the
// first: with rows 2 to 4 selected the targets are 5 and 1.
void ChartEventLists::onListKey(QTreeWidget* list, int key)
{
    if (list->topLevelItemCount() <= 1)
        return;
    const int target = key == Qt::Key_Down ? lastSelectedRow(list) + 1 : firstSelectedRow(list) - 1;
    // At either end of the list there is no row to move to, so nothing is left pending.
    if (target < 0 || target >= list->topLevelItemCount())
        return;
    if (list == m_shell.controls().alertList()) {
        m_alertKeyPending = true;
        m_alertKeyTarget = target;
    } else {
        m_markKeyPending = true;
        m_markKeyTarget = target;
    }
}

// Runs the select handler only for a change that completes a noted key press, that is, when the
// first selected row is the target. Other selection changes return here without effect.
void ChartEventLists::onListSelectionChanged(QTreeWidget* list)
{
    bool& pending = list == m_shell.controls().alertList() ? m_alertKeyPending : m_markKeyPending;
    int& target = list == m_shell.controls().alertList() ? m_alertKeyTarget : m_markKeyTarget;
    if (!pending || firstSelectedRow(list) != target)
        return;
    // Reset before the handler runs, so a selection change made inside it is not taken for the
    // same key press.
    pending = false;
    target = -1;
    if (list == m_shell.controls().alertList())
        OnAlertListSelect();
    else
        OnMarkListSelect();
}

// Puts the time in the middle of the plot. Positions count seconds from the first sample, and
// counts.end is the right edge. With p = 600, s = 3600 gives an end of 3900; s = 100 would give
// 400 and is raised to 600, so that a full screen is shown.
void ChartEventLists::scrollToTime(const SystemTime& t)
{
    const SystemTime d = CMyTime(t).SubtractTimeOfDay(m_model.span().firstSample);
    const int s = d.hour * 3600 + d.minute * 60 + d.second;
    const int p = m_window.pointsPerScreen();
    m_shell.controls().autoScrollBox()->setChecked(false);
    m_model.span().counts.end = std::max(s + p / 2, p);
    // Past the newest sample the end is held at the total, and automatic scrolling, switched off
    // above, comes on again.
    if (m_model.span().counts.end >= m_model.span().counts.total) {
        m_model.span().counts.end = m_model.span().counts.total;
        m_shell.controls().autoScrollBox()->setChecked(true);
    }
    m_window.RefreshChart();
    if (m_model.requests().syncEnabled) {
        m_sync.PropagateViewState(SyncAutoScroll);
        m_sync.PropagateViewState(SyncPosition);
    }
}

// Handles a pick in the mark list, or the loss of one. The mark is found through the number and
// kind shown in the row, scrolled into view if needed and highlighted.
void ChartEventLists::OnMarkListSelect()
{
    const int row = firstSelectedRow(m_shell.controls().markList());
    if (row < 0) {
        m_model.selection().markIndex = -1;
        m_model.selection().markTime = SystemTime{};
        m_model.selection().rightClickHighlight = false;
        m_window.RedrawChart();
    } else if (m_model.hasChartedRows()) {
        QTreeWidgetItem* item = m_shell.controls().markList()->topLevelItem(row);
        const SrMark mark = m_model.dataList()
                                ->SlotMarks(m_model.chartedSlot())
                                .FindMark(item->text(ColNumber).toInt(), item->text(ColKind).toInt());
        if (mark.number != kSrNoMarkNumber && mark.state == 1) {
            // A mark exactly on either edge of the visible span counts as outside and is scrolled
            // to the middle.
            if (CMyTime(mark.time).IsAtOrBefore(m_model.span().firstVisible)
                || CMyTime(mark.time).IsAtOrAfter(m_model.span().lastVisible))
                scrollToTime(mark.time);
            // A notice built here lets the local pick take the same path as a synchronised one.
            // Without highlightWanted, HighlightMark would drop the selection again.
            SrSyncRowNotice n;
            n.slot = m_model.chartedSlot();
            n.time = mark.time;
            n.kind = mark.kind;
            n.highlightWanted = 1;
            n.updateHighlight = 1;
            HighlightMark(n);
        }
    }
    // Both records go out whether or not a row was selected, so a cleared selection is passed on
    // too.
    SrSyncRowNotice row21;
    row21.slot = m_model.chartedSlot();
    m_sync.SendMarkSelectRecord(row21);
    SrSyncSelectionNotice sel;
    sel.slot = m_model.chartedSlot();
    sel.flag = 1;
    m_sync.SendMarkTimeRecord(sel);
}

// Reduces the selection to its first row, keeps that row's time text as the selected alert, and
// scrolls to the alert if it is out of view.
void ChartEventLists::OnAlertListSelect()
{
    const int first = firstSelectedRow(m_shell.controls().alertList());
    if (first >= 0) {
        // Signals stay blocked while the further rows are deselected, so this does not set off
        // more selection changes.
        const QSignalBlocker block(m_shell.controls().alertList());
        for (int i = first + 1; i < m_shell.controls().alertList()->topLevelItemCount(); ++i)
            m_shell.controls().alertList()->topLevelItem(i)->setSelected(false);
    }
    if (first < 0) {
        m_model.selection().alertText.clear();
        m_window.RefreshChart();
    } else {
        m_model.selection().alertText = m_shell.controls().alertList()->topLevelItem(first)->text(ColDateTime);
        if (m_model.hasChartedRows()) {
            const auto& alerts = m_model.dataList()->SlotAlerts(m_model.chartedSlot()).alerts();
            // The time text serves as the key, and alerts within one second share it. The search
            // runs from the back, so the last of them in the list decides.
            for (auto it = alerts.rbegin(); it != alerts.rend(); ++it) {
                if (it->timeText != m_model.selection().alertText)
                    continue;
                if (!(CMyTime(it->time).IsLaterThan(m_model.span().firstVisible)
                      && CMyTime(it->time).IsEarlierThan(m_model.span().lastVisible)))
                    scrollToTime(it->time);
                break;
            }
        }
        m_window.RefreshChart();
    }
    SrSyncSelectionNotice sel;
    sel.slot = m_model.chartedSlot();
    sel.flag = 1;
    m_sync.SendMarkTimeRecord(sel);
    SrSyncRowNotice row21;
    row21.slot = m_model.chartedSlot();
    m_sync.SendMarkSelectRecord(row21);
}

// Switches the chart to the channel of the picked row. A row for the slot already charted skips
// the reset and only synchronises and refreshes. A chart that is not the main one stops after
// reporting that it was touched.
void ChartEventLists::OnChannelListSelChange()
{
    m_sync.NotifyChartTouched();
    if (!m_model.isMainChart())
        return;
    const int row = m_shell.controls().channelList()->currentRow();
    if (row < 0 || removeAmpersands(m_shell.controls().channelList()->GetRowText(row)).isEmpty())
        return;
    const std::uintptr_t item = m_shell.controls().channelList()->GetRowItem(row);
    // Both values mean that the row carries no channel, so the chart stays as it is.
    if (item == 0 || item == CXListBox::kErrorValue)
        return;
    const int slot = m_shell.controls().channelList()->GetRowSlot(row);
    m_model.setSelectedRow(std::uint8_t(row));

    // Kept for the comparison at the end, because the switch below overwrites the stored total.
    const int previousTotal = m_model.span().counts.previousTotal;
    if (slot != m_model.chartedSlot()) {
        m_model.selection().alertText.clear();
        // The lists are emptied here because the new channel may have as many alerts or marks as
        // the old one, and the count checks of the fill methods would then leave the old rows
        // standing.
        m_shell.controls().alertList()->clear();
        m_shell.controls().markList()->clear();
        m_model.selection().markIndex = -1;
        m_model.selection().markTime = SystemTime{};
        m_model.span().labels = {};
        if (slot >= 0 && slot < CXListBox::kSlots) {
            m_model.span().maxHold = m_shell.controls().channelList()->SlotData(slot).maxHold();
            m_model.span().minHold = m_shell.controls().channelList()->SlotData(slot).minHold();
        }
        m_window.ClearChart();
        if (m_model.mode() == ChartModel::LiveMode) {
            const bool online = m_shell.frame().IsOnline();
            // When online, the refresh tick is stopped while the slot and its count change and is
            // armed again afterwards.
            if (online)
                m_shell.disarmTimer(chartTimer::kRefreshTick);
            m_model.setChartedSlot(std::uint8_t(slot));
            m_model.span().previousCount = 0;
            if (online) {
                m_sync.UpdateFrameButtons();
                m_shell.armTimer(chartTimer::kRefreshTick, chartTimer::kIntervalMs);
            }
            emit m_model.liveRowCharted();
        } else {
            m_model.setChartedSlot(std::uint8_t(slot));
            m_sync.UpdateFrameButtons();
            const int p = m_window.pointsPerScreen();
            const int n = slot >= 0 && slot < CXListBox::kSlots
                              ? m_shell.controls().channelList()->SlotData(slot).Samples().size()
                              : 0;
            // A channel longer than the screen gets its end scaled from the old end and total; if
            // the stored total already equals n, the position is left alone. A shorter one is
            // shown whole: with p = 600 and n = 400, end and total both become 400.
            if (p < n) {
                if (n != m_model.span().counts.previousTotal) {
                    m_model.span().counts.end
                        = ChartWindowCounts::scaledEnd(m_model.span().counts.end, m_model.span().counts.total, p, p, n);
                    m_model.span().counts.total = n;
                }
            } else {
                m_model.span().counts.end = m_model.span().counts.total = n;
            }
            m_model.span().counts.previousEnd = m_model.span().counts.end;
            m_model.span().counts.previousTotal = m_model.span().counts.total;
        }
    }
    SrSyncRowNotice notice;
    notice.slot = m_model.chartedSlot();
    SyncMarkList(notice);
    m_sync.SendMarkRecord(notice);
    m_window.RefreshChart();
    // Outside live mode, the position is passed on only if the number of samples changed.
    if (m_model.mode() == ChartModel::FileMode && m_model.span().counts.total != previousTotal)
        m_sync.PropagateViewState(SyncPosition);
    if (const ChannelRecord* channel = m_shell.controls().channelList()->GetRowChannel(row))
        emit m_model.channelPicked(channel->id);
}

// Selects a row from code, with signals blocked so that it is not handled as a pick. A row outside
// the list, such as -1, just clears the selection; the text is stored in every case.
void ChartEventLists::SelectAlertRow(int row, const QString& text)
{
    {
        const QSignalBlocker block(m_shell.controls().alertList());
        m_shell.controls().alertList()->clearSelection();
        if (row != -1 && row >= 0 && row < m_shell.controls().alertList()->topLevelItemCount()) {
            QTreeWidgetItem* item = m_shell.controls().alertList()->topLevelItem(row);
            m_shell.controls().alertList()->setCurrentItem(item);
            item->setSelected(true);
            m_shell.controls().alertList()->scrollToItem(item);
        }
    }
    m_model.selection().alertText = text;
    m_window.RefreshChart();
    m_shell.surface().update();
}
