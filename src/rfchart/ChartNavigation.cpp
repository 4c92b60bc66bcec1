// Moving through a chart: the time-per-division slider, the time scroll bar
// with its sticky live end, Auto Scroll, marks picked and dragged on the plot,
// the alerts of a clicked division, the mark menu and the Tab order.
#include "rfchart/ChartNavigation.h"

#include "config/Config.h"
#include "controls/ThemeButton.h"
#include "devices/ProcedureFlags.h"
#include "model/DataManager.h"
#include "model/DeviceRecords.h"
#include "platform/AnsiText.h"
#include "rfchart/ChartCapture.h"
#include "rfchart/ChartDisplayOptions.h"
#include "rfchart/ChartEventLists.h"
#include "rfchart/ChartFormControls.h"
#include "rfchart/ChartFormLayout.h"
#include "rfchart/ChartMarks.h"
#include "rfchart/ChartModel.h"
#include "rfchart/ChartShell.h"
#include "rfchart/ChartSync.h"
#include "rfchart/ChartWindow.h"
#include "rfchart/MarkNameInput.h"
#include "rfchart/MyTime.h"
#include "rfchart/RecorderFrame.h"
#include "rfchart/SRAlert.h"
#include "rfchart/SRDisplaySetting.h"
#include "rfchart/SRMark.h"
#include "rfchart/SrProgressDialog.h"
#include "rfchart/XListBox.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace {

// Pixels on each side of a mark that still count as hitting it. The highlight band and the grab
// area are built with the same value, so a release inside the band is a click and not a move.
constexpr int kMarkGrab = 7;

// Stored as the action's data; ShowMarkMenu decides by the action that exec returns, not by this
// number.
constexpr int kEditCommand = 38033;

constexpr int kDeleteCommand = 38032;

} // namespace


// Derives range, page and position from the sample counts. The live end is followed only in live
// mode with Auto Scroll checked, so callers must set the check box and the counts first.
void ChartNavigation::UpdateScrollBar()
{
    const TimeScroll s
        = ComputeTimeScroll(m_model.span().counts.total, m_model.span().timeDivision,
                            m_model.mode() == ChartModel::LiveMode && m_shell.controls().autoScrollBox()->isChecked(),
                            m_model.span().counts.end);
    // setRange and setValue can emit valueChanged; blocked, a programmatic update is not taken for
    // a scroll by the user.
    const QSignalBlocker block(m_shell.controls().scrollBar());
    m_shell.controls().scrollBar()->setRange(0, s.maximum);
    m_shell.controls().scrollBar()->setPageStep(s.page);
    m_shell.controls().scrollBar()->setValue(s.position);
    m_shell.controls().scrollBar()->setEnabled(s.enabled);
}

// Positions run from 1, the coarsest, to 10, the finest; any other position gives a null string
// instead of reading outside the table.
QString ChartNavigation::ZoomToolTipText(int position)
{
    static const char* const texts[] = {"1hour / div", "20min / div", "10min / div", "5min / div", "1min / div",
                                        "20sec / div", "10sec / div", "5sec / div",  "2sec / div", "1sec / div"};
    return position >= 1 && position <= 10 ? QString::fromLatin1(texts[position - 1]) : QString();
}

void ChartNavigation::OnZoomPosition(int position)
{
    position = std::clamp(position, 1, 10);
    m_shell.controls().slider()->setToolTip(ZoomToolTipText(position));
    // The slider and timeDivision count in opposite directions: position 5, "1min / div", is index
    // 6, and position 10 is index 1.
    const int index = 11 - position;
    // The tool tip is already set at this point, so an unchanged division costs no refresh and
    // sends nothing to the other charts.
    if (index == m_model.span().timeDivision)
        return;
    m_model.span().timeDivision = index;
    m_shell.controls().slider()->update();
    // Raised only around RefreshChart, so that the refresh can tell a zoom from an ordinary
    // update; it must be down again before the redraw and the propagation.
    m_model.span().timeDivisionChanging = true;
    m_window.RefreshChart();
    m_model.span().timeDivisionChanging = false;
    m_window.RedrawChart();
    m_sync.PropagateViewState(SyncZoom);
}

// Turns a scroll request into a new leftmost sample, then into the sample count at the right edge.
// Reaching the last position checks Auto Scroll, and any other position unchecks it.
void ChartNavigation::OnTimeScroll(int request, int track)
{
    const int p = m_window.pointsPerScreen();
    // The highest leftmost position. With 500 samples and 360 on a screen it is 140; below 1
    // everything fits and there is nothing to scroll.
    const int last = m_model.span().counts.total - p;
    if (last < 1)
        return;
    // The counts keep the right edge of the window, so the leftmost sample is one screen before
    // it.
    int a = m_model.span().counts.end - p;
    // A page step is half of the six divisions: with 60 seconds per division it is 180.
    const int half = 6 * m_window.secondsPerDivision() / 2;
    const bool live = m_model.mode() == ChartModel::LiveMode;
    switch (request) {
    case ChartModel::LineLeft: a = std::max(a - 1, 0); break;
    case ChartModel::LineRight: a = std::min(a + 1, last); break;
    case ChartModel::PageLeft: a = std::max(a - half, 0); break;
    case ChartModel::PageRight: a = std::min(a + half, last); break;
    case ChartModel::ThumbTrack:
    case ChartModel::ThumbPosition:
        a = track;
        // In live mode the thumb snaps to the end from one step before it. With last at 100, a
        // track of 99 snaps and 98 does not.
        if (live && track + 2 > last) {
            m_stickyTrack = track;
            m_stickyEnd = true;
            a = last;
        }
        // New samples raise last while the thumb is held still. Snapped at 99 with last at 100, a
        // later last of 105 no longer meets the test above, but the thumb has not moved back below
        // 99, so the view stays at the end.
        if (live && m_stickyEnd && track >= m_stickyTrack)
            a = last;
        break;
    case ChartModel::EndScroll:
        // Letting go away from the sticky end changes nothing but the flag; the preceding track
        // requests have already moved the view.
        if (!(live && m_stickyEnd && track >= m_stickyTrack)) {
            m_stickyEnd = false;
            return;
        }
        a = last;
        m_stickyEnd = false;
        break;
    default: break;
    }
    // Needed for a track value outside the range, and for a window whose end is less than one
    // screen, where the start would be negative.
    a = std::clamp(a, 0, last);
    {
        // Both the slider position and the value are set, so a thumb still being dragged also
        // shows the snapped place; blocked signals keep this from coming back as another request.
        const QSignalBlocker block(m_shell.controls().scrollBar());
        m_shell.controls().scrollBar()->setSliderPosition(a);
        m_shell.controls().scrollBar()->setValue(a);
    }
    if (a == last) {
        // At the end the counts are taken from the ring itself, so samples that arrived since the
        // last count are included. Without a ring the total stays as it is.
        const SrSampleRing* samples = m_window.chartedSamples();
        m_model.span().counts.total = m_model.span().counts.end
            = samples ? samples->size() : m_model.span().counts.total;
        m_shell.controls().autoScrollBox()->setChecked(true);
    } else {
        m_model.span().counts.end = p + a;
        m_shell.controls().autoScrollBox()->setChecked(false);
    }
    // The end of a drag settles the counts, the scroll bar and the check box, but does not refresh
    // or tell the other charts.
    if (request == ChartModel::EndScroll)
        return;
    m_window.RefreshChart();
    m_sync.PropagateViewState(SyncPosition);
    m_sync.PropagateViewState(SyncAutoScroll);
}

// Redraws the chart after the Auto Scroll box changed. The box must already have its new state,
// because UpdateScrollBar reads it.
void ChartNavigation::OnAutoScroll()
{
    UpdateScrollBar();
    m_model.requests().report = 0;
    // Holds back the refresh tick until the data, the alert buckets and the markers belong
    // together again; it must be lowered at the end or the tick would keep waiting.
    m_model.span().refreshing = true;
    m_model.span().atStart = false;
    m_window.PrepareChartData();
    // Trimming starts at 86400 samples and is done by the main chart alone. It comes before the
    // two rebuilds, so that dropped alerts and marks do not get into the new buckets and markers.
    if (const SrSampleRing* samples = m_window.chartedSamples();
        samples && samples->size() > 86399 && m_model.isMainChart())
        m_capture.TrimOldAlertsAndMarks();
    m_window.RebuildAlertBuckets();
    m_window.RebuildMarkMarkers();
    // The rebuild and the repaint these flags ask for are done right here, so a pending request is
    // dropped instead of being served twice.
    m_model.requests().alertRebuild = m_model.requests().repaint = false;
    m_window.RedrawChart();
    m_model.span().refreshing = false;
    m_sync.PropagateViewState(SyncAutoScroll);
}

// All four edges count as inside, so x may equal plot.right; SelectAlertsAtPoint has to pull that
// case in by one pixel.
bool ChartNavigation::inPlot(const QPoint& p) const
{
    const ChartRect plot = m_window.plotRect();
    return p.x() >= plot.left && p.x() <= plot.right && p.y() >= plot.top && p.y() <= plot.bottom;
}

// Looks for a mark by time rather than by drawn position: the pixel range around x is converted to
// times counted back from the last visible sample. Without charted rows the result carries
// kSrNoMarkNumber, which callers see as a miss.
SrMark ChartNavigation::HitTestMark(int x) const
{
    SrMark none;
    none.number = kSrNoMarkNumber;
    if (!m_model.hasChartedRows())
        return none;
    // Pixels left of the right edge, where lastVisible lies. For a right edge of 700 and x of 600
    // this is 100, and the search spans 107 to 93 pixels back.
    const int d = m_window.plotRect().right - x;
    const float s = m_window.GetSecondsPerPixel();
    const SystemTime early
        = CMyTime().SubtractScaled(std::uint16_t(std::max(d + kMarkGrab, 0)), s, m_model.span().lastVisible);
    // Close to the right edge the difference turns negative: 3 minus 7 would wrap to 65532 in the
    // unsigned cast, so it is raised to 0.
    const SystemTime late
        = CMyTime().SubtractScaled(std::uint16_t(std::max(d - kMarkGrab, 0)), s, m_model.span().lastVisible);
    return m_model.dataList()->SlotMarks(m_model.chartedSlot()).FindLastMarkInRange(early, late);
}

// Drops the picked mark together with its highlight band. The picked alert text is left alone.
void ChartNavigation::forgetSelectedMark()
{
    m_model.selection().markIndex = -1;
    m_model.selection().markNumber = -1;
    m_model.selection().markKind = 0;
    m_model.selection().markTime = SystemTime{};
    m_model.selection().rightClickHighlight = false;
    m_layout.ResetHighlightBand();
    m_shell.surface().update();
}

// Finds the division under the point, takes that division's alert bucket and selects the matching
// rows in the alert list. Does nothing while the alert list is switched off.
void ChartNavigation::SelectAlertsAtPoint(int x, int y)
{
    if (!m_model.hasChartedRows() || !m_display.displayOptions()[DisplayOptions::AlertList])
        return;
    {
        const QSignalBlocker block(m_shell.controls().alertList());
        m_shell.controls().alertList()->clearSelection();
    }
    if (inPlot(QPoint(x, y))) {
        const ChartRect plot = m_window.plotRect();
        x = std::min(x, plot.right - 1);
        const double o = x - 274;
        // The width of one of the six divisions, kept as a fraction: with no hidden lists and dx
        // at 0 it is 408 / 6 = 68.
        const double d = (408 + m_window.GetHiddenListsWidth() + m_layout.dx()) / 6.0;
        const int s = m_window.secondsPerDivision();
        // Seconds by which the division lines have moved left since they last met the plot's
        // edges. With 60 seconds per division and a count of 130 it is 10.
        const int e = int((m_model.span().countUpToRight % (6 * s)) % s);
        int bucket;
        if (e == 0) {
            // Lines on the edges give six whole divisions, numbered from the right. With d at 68,
            // an offset of 100 falls in the second from the left, bucket 4; offset 0 is raised to
            // the first, bucket 5.
            bucket = 5 - (std::max(1, int(std::ceil(o / d))) - 1);
        } else {
            // Otherwise the leftmost division is cut short and a seventh shows at the right. With
            // both widths 68 and 10 of 60 seconds gone, left is 56: offsets up to 56 give bucket
            // 6, offset 100 gives 5 and offset 400 gives 0.
            const int left = int(d - double(e) * m_window.divisionWidth() / s);
            bucket = o <= left ? 6 : 6 - int(std::ceil((o - left) / d));
        }
        // Rounding at the plot's edges must not lead to an index outside the buckets.
        bucket = std::clamp(bucket, 0, CSRAlert::kBuckets - 1);
        // No drawn alerts at all is handled like an empty bucket: the picked text is cleared.
        const std::vector<SrAlertRecord>* alerts
            = m_window.drawnAlerts() ? &m_window.drawnAlerts()->bucket(bucket) : nullptr;
        if (!alerts || alerts->empty()) {
            m_model.selection().alertText.clear();
        } else {
            // The newest alert serves as the anchor for finding the bucket's rows in the list.
            const SrAlertRecord& newest
                = *std::max_element(alerts->begin(), alerts->end(), [](const SrAlertRecord& a, const SrAlertRecord& b) {
                      return CMyTime(a.time).IsEarlierThan(b.time);
                  });
            const QSignalBlocker block(m_shell.controls().alertList());
            for (int row = 0; row < m_shell.controls().alertList()->topLevelItemCount(); ++row) {
                QTreeWidgetItem* item = m_shell.controls().alertList()->topLevelItem(row);
                if (item->text(0) != newest.timeText || item->text(1) != newest.eventText)
                    continue;
                // Selects as many rows as the bucket holds, downwards from the newest. This relies
                // on the list showing newest alerts first with a bucket's rows together; the end
                // is capped at the last row.
                const int end
                    = std::min(row + int(alerts->size()), m_shell.controls().alertList()->topLevelItemCount());
                for (int r = row; r < end; ++r)
                    m_shell.controls().alertList()->topLevelItem(r)->setSelected(true);
                // NoUpdate moves the current row without replacing the multiple selection just
                // made.
                m_shell.controls().alertList()->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
                m_shell.controls().alertList()->scrollToItem(item);
                m_model.selection().alertText = item->text(0);
                break;
            }
        }
    }
    m_window.RedrawChart();
    m_shell.controls().alertList()->viewport()->update();
}

// Starts either a mark drag or an alert pick, depending on what lies under the pointer.
// OnChartButtonUp completes both.
void ChartNavigation::OnChartButtonDown(const QPoint& p)
{
    // Set before the checks below, so the matching release is handled even when the press hit
    // nothing.
    m_buttonDown = true;
    if (!m_model.hasChartedRows())
        return;
    // A mark left highlighted by a right click is dropped first, so that it cannot be taken for
    // the one picked now.
    if (m_model.selection().rightClickHighlight)
        forgetSelectedMark();
    if (!inPlot(p))
        return;
    const SrMark hit = HitTestMark(p.x());
    // Mark numbers above 239 mean that no mark was hit, so the click goes to the alerts of that
    // division.
    if (hit.number > 239) {
        m_lists.ClearMarkSelection();
        SelectAlertsAtPoint(p.x(), p.y());
        m_shell.controls().alertList()->setFocus();
    } else {
        m_leftDrag = true;
        // The hit test gives no screen position, so the drawn marker with the same number and kind
        // supplies it; both are compared because a number alone does not identify a mark.
        for (const MarkMarker& m : m_window.markers())
            if (m.number == hit.number && m.kind == hit.kind) {
                m_model.selection().markIndex = m.index;
                m_model.selection().markTime = m.time;
                m_model.selection().markKind = m.kind;
                m_model.selection().markNumber = m.number;
                const ChartRect plot = m_window.plotRect();
                m_layout.SetHighlightBand({m.x - kMarkGrab, plot.top, m.x + kMarkGrab, plot.bottom});
                // Kept as a copy of the band at the time of the press, against which the move and
                // the release are measured.
                m_grab = m_layout.highlightBand();
                break;
            }
        m_window.RedrawChart();
        m_lists.ClearAlertSelection();
    }
    SrSyncSelectionNotice notice;
    notice.slot = m_model.chartedSlot();
    notice.index = -1;
    notice.flag = 1;
    m_sync.SendMarkTimeRecord(notice);
}

// Shows by the cursor what a release would do: forbidden outside the plot, an arrow within the
// grab area where nothing moves, a hand where the mark would be moved. Another button held along
// with the left one suspends this.
void ChartNavigation::OnChartMouseMove(const QPoint& p, Qt::MouseButtons buttons)
{
    if (!m_leftDrag || buttons != Qt::LeftButton)
        return;
    if (!inPlot(p))
        m_shell.surface().setCursor(Qt::ForbiddenCursor);
    else if (p.x() >= m_grab.left && p.x() <= m_grab.right)
        m_shell.surface().setCursor(Qt::ArrowCursor);
    else
        m_shell.surface().setCursor(Qt::PointingHandCursor);
}

// Ends a press. After a drag it moves the mark if the release lies in the plot and outside the
// grab area; without a drag it clears the mark selection. Both ways end with a redraw and a notice
// to the other charts.
void ChartNavigation::OnChartButtonUp(const QPoint& p)
{
    // A release whose press did not arrive here is ignored.
    if (!m_buttonDown)
        return;
    m_buttonDown = false;
    bool moved = false;
    if (m_leftDrag) {
        m_shell.surface().unsetCursor();
        if (inPlot(p) && m_model.hasChartedRows()) {
            CSRMark& marks = m_model.dataList()->SlotMarks(m_model.chartedSlot());
            const SrMark mark = marks.FindMark(m_model.selection().markNumber, m_model.selection().markKind);
            const bool outside = p.x() < m_grab.left || p.x() > m_grab.right;
            SystemTime newTime;
            // The number check also screens out a mark that FindMark did not find, for instance
            // because it was deleted during the drag.
            if (outside && mark.number < CSRMark::kMaxPerKind) {
                // inPlot guarantees that x is not beyond the right edge, so the difference cannot
                // be negative before the unsigned cast.
                newTime = CMyTime().SubtractScaled(std::uint16_t(m_window.plotRect().right - p.x()),
                                                   m_window.GetSecondsPerPixel(), m_model.span().lastVisible);
                // A "Mark all" mark is moved in every row after the user confirms; any other kind
                // moves in the charted row alone, provided the new time is free for it.
                if (mark.kind == SrMarkAll) {
                    if (m_marks.ConfirmMoveMarks(mark, newTime)) {
                        m_marks.MoveMarkInAllRows(CSRMark::ReinsertMove, QString(), mark, newTime);
                        moved = true;
                    }
                } else if (m_marks.CanPlaceMark(m_model.chartedSlot(), newTime)) {
                    SrMark to = mark;
                    to.time = newTime;
                    marks.ReinsertMark(CSRMark::ReinsertMove, to, mark);
                    moved = true;
                }
            }
            // The markers must follow the new time before the redraw below.
            if (moved) {
                m_window.RebuildMarkMarkers();
                m_marks.MarkRowEdited();
            }
            SrSyncRowNotice notice;
            notice.slot = m_model.chartedSlot();
            notice.highlightWanted = 1;
            notice.updateHighlight = 1;
            notice.kind = mark.kind;
            // The mark list is filled again only after a real move; a plain click just selects the
            // mark's row.
            notice.refillMarkList = moved ? 1 : 0;
            if (moved)
                notice.time = newTime;
            m_lists.SyncMarkList(notice);
            m_shell.controls().markList()->setFocus();
            if (moved) {
                m_sync.NotifyMarksChanged();
                // Other rows changed as well, so their charts have to be told too.
                if (mark.kind == SrMarkAll) {
                    m_sync.SendMarkSelectRecord(notice);
                    m_sync.NotifyMarksChangedOthers();
                }
            }
        }
        m_leftDrag = false;
    } else {
        // No mark was under the press, so an earlier mark selection is given up.
        forgetSelectedMark();
    }
    m_window.RedrawChart();
    SrSyncRowNotice notice;
    notice.slot = m_model.chartedSlot();
    notice.updateHighlight = 1;
    notice.selectOnly = 1;
    notice.refillMarkList = moved ? 1 : 0;
    m_sync.SendMarkSelectRecord(notice);
}

// Picks and highlights the mark under the pointer and arms the mark menu; the menu itself is run
// by ShowMarkMenu.
void ChartNavigation::OnChartRightButtonDown(const QPoint& p)
{
    const bool inside = inPlot(p);
    if (inside && m_model.hasChartedRows()) {
        const SrMark hit = HitTestMark(p.x());
        if (hit.number <= 239) {
            for (const MarkMarker& m : m_window.markers())
                if (m.number == hit.number && m.kind == hit.kind) {
                    m_model.selection().markIndex = m.index;
                    m_model.selection().markTime = m.time;
                    m_model.selection().markNumber = m.number;
                    m_model.selection().markKind = m.kind;
                    const ChartRect plot = m_window.plotRect();
                    m_layout.SetHighlightBand({m.x - kMarkGrab, plot.top, m.x + kMarkGrab, plot.bottom});
                    break;
                }
            m_model.selection().rightClickHighlight = true;
            m_shell.surface().update();
            m_window.RedrawChart();
            m_menuArmed = true;
        }
    }
    // Inside an empty plot nothing is sent. A click outside the plot still reaches the notice
    // below.
    if (inside && !m_model.hasChartedRows())
        return;
    SrSyncRowNotice notice;
    notice.slot = m_model.chartedSlot();
    notice.updateHighlight = 1;
    notice.selectOnly = 1;
    notice.refillMarkList = 1;
    m_sync.SendMarkSelectRecord(notice);
}

// Common end of a rename and a delete. The markers are rebuilt before the redraw that uses them,
// and the chart's own list is synchronised before the others are told.
void ChartNavigation::afterMarkEdit(int kind)
{
    m_window.RebuildMarkMarkers();
    m_window.RedrawChart();
    m_marks.MarkRowEdited();
    SrSyncRowNotice notice;
    notice.slot = m_model.chartedSlot();
    notice.kind = kind;
    m_lists.SyncMarkList(notice);
    m_sync.SendMarkRecord(notice);
    m_sync.NotifyMarksChanged();
    if (kind == SrMarkAll) {
        m_sync.SendMarkSelectRecord(notice);
        m_sync.NotifyMarksChangedOthers();
    }
}

// Renames the picked mark. There is no early return, so the running flag is lowered and the
// selection dropped on Cancel or for a vanished mark too.
void ChartNavigation::OnEditMark()
{
    m_model.setUserCommandRunning(true);
    if (m_model.hasChartedRows() && m_model.selection().markNumber >= 0) {
        CSRMark& marks = m_model.dataList()->SlotMarks(m_model.chartedSlot());
        const SrMark mark = marks.FindMark(m_model.selection().markNumber, m_model.selection().markKind);
        if (mark.number != kSrNoMarkNumber) {
            const QString oldName = platform::ansiFieldToString(mark.name);
            CMarkNameInput dialog(&m_shell.surface());
            dialog.SetInitialName(oldName);
            if (mark.kind == SrMarkAll)
                dialog.SetTitle(QStringLiteral("Mark all"));
            if (dialog.run() == QDialog::Accepted) {
                SrMark renamed = mark;
                // The whole field is zeroed first, because the copy still holds the old name and a
                // shorter new one should not be followed by its remains.
                std::fill(std::begin(renamed.name), std::end(renamed.name), '\0');
                platform::stringToAnsiField(dialog.GetMarkName(), renamed.name);
                // The renamed mark no longer carries the old name, so it is passed separately to
                // find the matching marks in the other rows.
                if (mark.kind == SrMarkAll)
                    m_marks.MoveMarkInAllRows(CSRMark::ReinsertRename, oldName, renamed, mark.time);
                else
                    marks.ReinsertMark(CSRMark::ReinsertRename, renamed, mark);
                afterMarkEdit(mark.kind);
            }
        }
    }
    forgetSelectedMark();
    m_window.RedrawChart();
    m_model.setUserCommandRunning(false);
    m_shell.controls().channelList()->setFocus();
}

void ChartNavigation::ShowMarkMenu(const QPoint& globalPos)
{
    QMenu menu(&m_shell.surface());
    QAction* edit = menu.addAction(QStringLiteral("Edit"));
    edit->setData(kEditCommand);
    QAction* remove = menu.addAction(QStringLiteral("Delete"));
    remove->setData(kDeleteCommand);
    // The frame holds a pointer to this local menu while exec runs; it must be cleared before the
    // menu goes out of scope.
    m_shell.frame().SetOpenPopupMenu(&menu, m_shell.surfaceHandle());
    QAction* chosen = menu.exec(globalPos);
    m_shell.frame().SetOpenPopupMenu(nullptr, platform::kNoHandle);
    // Disarmed whatever was chosen. exec returns null when the menu is dismissed, and then neither
    // command runs.
    m_menuArmed = false;
    if (chosen == edit)
        OnEditMark();
    else if (chosen == remove)
        OnDeleteMark();
}

// Deletes the picked mark, in every row if it is a "Mark all" mark. FindMark's result is held as a
// copy, so its kind can still be read after the deletion.
void ChartNavigation::OnDeleteMark()
{
    if (!m_model.hasChartedRows() || m_model.selection().markNumber < 0)
        return;
    CSRMark& marks = m_model.dataList()->SlotMarks(m_model.chartedSlot());
    const SrMark mark = marks.FindMark(m_model.selection().markNumber, m_model.selection().markKind);
    if (mark.number == kSrNoMarkNumber)
        return;
    if (mark.kind == SrMarkAll)
        m_marks.DeleteMarkInAllRows(mark);
    else
        marks.DeleteMark(mark);
    // Lowered before afterMarkEdit, which redraws the chart.
    m_model.selection().rightClickHighlight = false;
    afterMarkEdit(mark.kind);
    forgetSelectedMark();
    m_shell.controls().channelList()->setFocus();
}

// Returns the id of the next usable control in Tab order, or 0 when none is left and the focus
// should leave this chart's sequence. On a live main chart the channel list is followed by the add
// button, since the up and down buttons are skipped there.
int ChartNavigation::NextTabControl(int from) const
{
    static constexpr int live[]
        = {ChartFormControls::IdChannelList, ChartFormControls::IdMoveUp, ChartFormControls::IdMoveDown,
           ChartFormControls::IdAddChart,    ChartFormControls::IdMark,   ChartFormControls::IdAutoScroll,
           ChartFormControls::IdScrollBar,   ChartFormControls::IdSlider, ChartFormControls::IdAlertList,
           ChartFormControls::IdMarkList};
    static constexpr int files[]
        = {ChartFormControls::IdChannelList, ChartFormControls::IdMoveUp,    ChartFormControls::IdMoveDown,
           ChartFormControls::IdAddChart,    ChartFormControls::IdMark,      ChartFormControls::IdScrollBar,
           ChartFormControls::IdSlider,      ChartFormControls::IdAlertList, ChartFormControls::IdMarkList};
    const int* order = m_model.mode() == ChartModel::LiveMode ? live : files;
    // Must match the lengths of the two arrays above; file mode has one entry fewer because Auto
    // Scroll is left out.
    const int count = m_model.mode() == ChartModel::LiveMode ? 10 : 9;
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (order[i] == from)
            at = i;
    if (at < 0 && !m_model.isMainChart())
        at = 0; // a sub chart starts at its up button
    for (int i = at + 1; i < count; ++i) {
        const int id = order[i];
        if (m_model.isMainChart() && (id == ChartFormControls::IdMoveUp || id == ChartFormControls::IdMoveDown))
            continue;
        if (id == ChartFormControls::IdMark && !m_display.displayOptions()[DisplayOptions::MarkHoldRow])
            continue;
        if (id == ChartFormControls::IdAlertList && !m_display.displayOptions()[DisplayOptions::AlertList])
            continue;
        if (id == ChartFormControls::IdMarkList && !m_display.displayOptions()[DisplayOptions::MarkList])
            continue;
        // Controls are found by object name, which has to be the id in decimal. Missing or
        // disabled ones are passed over.
        const QWidget* w = m_shell.surface().findChild<QWidget*>(QString::number(id));
        if (w && w->isEnabled())
            return id;
    }
    return 0;
}

// Returns true to swallow the key. The event is cast without a check, so callers may pass key
// events only.
bool ChartNavigation::onControlKey(QObject* watched, QEvent* event)
{
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool press = event->type() == QEvent::KeyPress;
    const bool activate = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    // The Auto Scroll box is left out, so it handles these keys itself.
    if (activate && button && button != m_shell.controls().autoScrollBox()) {
        // The press runs the command; the release must not click again.
        if (press)
            button->click();
        return true;
    }
    if (!press)
        return false;
    // Space on the scroll bar switches Auto Scroll in live mode. The box changes first because
    // OnAutoScroll reads it.
    if (key == Qt::Key_Space && watched == m_shell.controls().scrollBar() && m_model.mode() == ChartModel::LiveMode) {
        m_shell.controls().autoScrollBox()->setChecked(!m_shell.controls().autoScrollBox()->isChecked());
        OnAutoScroll();
        return false;
    }
    // Arrow keys are swallowed except on controls that use them: left and right for the slider and
    // the scroll bar, up and down for the three lists.
    if (key == Qt::Key_Left || key == Qt::Key_Right)
        return watched != m_shell.controls().slider() && watched != m_shell.controls().scrollBar();
    if (key == Qt::Key_Up || key == Qt::Key_Down)
        return watched != m_shell.controls().channelList() && watched != m_shell.controls().alertList()
               && watched != m_shell.controls().markList();
    return false;
}

// The first-column text of the row picked by SelectAlertsAtPoint; empty after a click on a
// division without alerts.
QString ChartNavigation::selectedAlertText() const { return m_model.selection().alertText; }

// -1 while no mark is picked.
int ChartNavigation::selectedMarkIndex() const { return m_model.selection().markIndex; }
