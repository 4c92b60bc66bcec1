// Moving through a chart: the time-per-division slider, the time scroll bar
// with its sticky live end, Auto Scroll, marks picked and dragged on the plot,
// the alerts of a clicked division, the mark menu and the Tab order.
#include "rfchart/StatusRecoderForm.h"

#include "controls/ThemeButton.h"
#include "platform/AnsiText.h"
#include "rfchart/MarkNameInput.h"
#include "rfchart/MyTime.h"
#include "rfchart/RecorderFrame.h"
#include "rfchart/SRAlert.h"
#include "rfchart/SRMark.h"
#include "rfchart/XListBox.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace {

// Half the width in pixels of the zone around a mark. HitTestMark, the highlight band and the drag
// zone share it, so what the user sees is what a press is judged by.
constexpr int kMarkGrab = 7;
constexpr int kEditCommand = 38033;
constexpr int kDeleteCommand = 38032;

} // namespace

QString CStatusRecoderForm::ZoomToolTipText(int position)
{
    static const char* const texts[] = {"1hour / div", "20min / div", "10min / div", "5min / div", "1min / div",
                                        "20sec / div", "10sec / div", "5sec / div",  "2sec / div", "1sec / div"};
    return position >= 1 && position <= 10 ? QString::fromLatin1(texts[position - 1]) : QString();
}

// The slider and m_timeDivision count in opposite directions and add up to 11: position 1 is
// division 10, one hour, and position 10 is division 1, one second. A position that maps to the
// division already in use only renews the tool tip, so nothing is refreshed or passed on again.
void CStatusRecoderForm::OnZoomPosition(int position)
{
    position = std::clamp(position, 1, 10);
    m_slider->setToolTip(ZoomToolTipText(position));
    const int index = 11 - position;
    if (index == m_timeDivision)
        return;
    m_timeDivision = index;
    m_slider->update();
    m_timeDivisionChanging = true;
    RefreshChart();
    m_timeDivisionChanging = false;
    RedrawChart();
    PropagateViewState(SyncZoom);
}

// Works on a, the index of the sample at the left edge, while the chart itself keeps the right
// edge in m_end. With 1000 samples and 600 on the screen, last is 400: a = 400 shows the newest
// samples, a = 0 the oldest. If all samples fit on the screen there is nothing to scroll.
void CStatusRecoderForm::OnTimeScroll(int request, int track)
{
    const int p = pointsPerScreen();
    const int last = m_total - p;
    if (last < 1)
        return;
    int a = m_end - p;
    const int half = 6 * secondsPerDivision() / 2;
    const bool live = m_mode == LiveMode;
    switch (request) {
    case LineLeft: a = std::max(a - 1, 0); break;
    case LineRight: a = std::min(a + 1, last); break;
    case PageLeft: a = std::max(a - half, 0); break;
    case PageRight: a = std::min(a + half, last); break;
    case ThumbTrack:
    case ThumbPosition:
        a = track;
        // In live mode a thumb within one step of the end sticks to it. With last at 400, a track
        // of 399 is remembered and a becomes 400; when new samples push last to 405, the same 399
        // still gives the live end. Pulling back to 398 lets go, but m_stickyEnd stays set until
        // the scroll ends, so returning to 399 sticks again.
        if (live && track + 2 > last) {
            m_stickyTrack = track;
            m_stickyEnd = true;
            a = last;
        }
        if (live && m_stickyEnd && track >= m_stickyTrack)
            a = last;
        break;
    case EndScroll:
        // Only a thumb let go at the sticky end has more to do: last may have grown since the
        // final track request. Another release keeps the position already set.
        if (!(live && m_stickyEnd && track >= m_stickyTrack)) {
            m_stickyEnd = false;
            return;
        }
        a = last;
        m_stickyEnd = false;
        break;
    default:
        break;
    }
    a = std::clamp(a, 0, last);
    {
        const QSignalBlocker block(m_scrollBar);
        m_scrollBar->setSliderPosition(a);
        m_scrollBar->setValue(a);
    }
    // Reaching the end takes the ring's present size for both m_total and m_end, so samples that
    // came in meanwhile are counted. Without a ring, m_end falls back to m_total.
    if (a == last) {
        const SrSampleRing* samples = chartedSamples();
        m_total = m_end = samples ? samples->size() : m_total;
        m_autoScroll->setChecked(true);
    } else {
        m_end = p + a;
        m_autoScroll->setChecked(false);
    }
    if (request == EndScroll)
        return;
    RefreshChart();
    PropagateViewState(SyncPosition);
    PropagateViewState(SyncAutoScroll);
}

// Rebuilds the whole picture at once after Auto Scroll has been switched. Clearing m_reportFlag
// makes NotifyRefreshed leave out its next report, and m_refreshRunning is up until the redraw is
// done.
void CStatusRecoderForm::OnAutoScroll()
{
    UpdateScrollBar();
    m_reportFlag = 0;
    m_refreshRunning = true;
    m_windowAtStart = false;
    PrepareChartData();
    // Trimming starts at 86400 samples and is left to the main chart. It comes before the
    // rebuilds, so buckets and markers are made from what remains.
    if (const SrSampleRing* samples = chartedSamples(); samples && samples->size() > 86399 && m_mainFlag)
        TrimOldAlertsAndMarks();
    RebuildAlertBuckets();
    RebuildMarkMarkers();
    m_alertRebuildRequest = m_repaintRequest = false;
    RedrawChart();
    m_refreshRunning = false;
    PropagateViewState(SyncAutoScroll);
}

bool CStatusRecoderForm::inPlot(const QPoint& p) const
{
    const ChartRect plot = plotRect();
    return p.x() >= plot.left && p.x() <= plot.right && p.y() >= plot.top && p.y() <= plot.bottom;
}

// Turns a pixel column into a span of time and looks for a mark in it. Time is counted back from
// m_lastVisible at the plot's right edge: 100 pixels from that edge, at 0.5 seconds per pixel, the
// span runs from 53.5 to 46.5 seconds before it. Callers read a number above 239 as no mark.
SrMark CStatusRecoderForm::HitTestMark(int x) const
{
    SrMark none;
    none.number = kSrNoMarkNumber;
    if (!hasChartedRows())
        return none;
    const int d = plotRect().right - x;
    const float s = GetSecondsPerPixel();
    // The floor of 0 matters close to the right edge: 3 pixels from it, d - kMarkGrab is -4, which
    // would wrap to 65532 in the unsigned 16-bit argument.
    const SystemTime early = CMyTime().SubtractScaled(std::uint16_t(std::max(d + kMarkGrab, 0)), s, m_lastVisible);
    const SystemTime late = CMyTime().SubtractScaled(std::uint16_t(std::max(d - kMarkGrab, 0)), s, m_lastVisible);
    return m_dataList->SlotMarks(m_chartedSlot).FindLastMarkInRange(early, late);
}

void CStatusRecoderForm::forgetSelectedMark()
{
    m_selectedMarkIndex = -1;
    m_selectedMarkNumber = -1;
    m_selectedMarkKind = 0;
    m_selectedMarkTime = SystemTime{};
    m_rightClickHighlight = false;
    resetHighlightBand();
    update();
}

// Finds the division under the click and selects the alerts of its bucket in the list. Buckets
// count from the right: 0 is the newest division, 5 or 6 the leftmost. The old selection goes
// first, so a click outside the plot or on an empty division leaves nothing selected.
void CStatusRecoderForm::SelectAlertsAtPoint(int x, int y)
{
    if (!hasChartedRows() || !m_options[DisplayOptions::AlertList])
        return;
    {
        const QSignalBlocker block(m_alertList);
        m_alertList->clearSelection();
    }
    if (inPlot(QPoint(x, y))) {
        const ChartRect plot = plotRect();
        x = std::min(x, plot.right - 1);
        const double o = x - 274;
        const double d = (408 + GetHiddenListsWidth() + m_dx) / 6.0;
        const int s = secondsPerDivision();
        // e is how far the right edge lies past the last division line. When it is not 0, the
        // lines have moved left with the data and seven divisions show, the first and the last of
        // them cut.
        const int e = int((m_countUpToRight % (6 * s)) % s);
        int bucket;
        if (e == 0) {
            // With d = 68, a click at o = 100 is in the second division from the left, ceil(1.47)
            // = 2, which is bucket 4. The inner max puts o = 0 in the first division.
            bucket = 5 - (std::max(1, int(std::ceil(o / d))) - 1);
        } else {
            // With 60 seconds per division, e = 15 and divisions 68 pixels wide, the cut division
            // on the left is 68 - 17 = 51 pixels wide and is bucket 6. A click at o = 100 lies 49
            // pixels past it, ceil(0.72) = 1, so bucket 5.
            const int left = int(d - double(e) * divisionWidth() / s);
            bucket = o <= left ? 6 : 6 - int(std::ceil((o - left) / d));
        }
        bucket = std::clamp(bucket, 0, CSRAlert::kBuckets - 1);
        const std::vector<SrAlertRecord>* alerts = drawnAlerts() ? &drawnAlerts()->bucket(bucket) : nullptr;
        if (!alerts || alerts->empty()) {
            m_selectedAlertText.clear();
        } else {
            // The newest alert marks where the bucket's rows begin. Selecting as many rows
            // downwards as the bucket has alerts counts on the list holding them together with the
            // newest on top.
            const SrAlertRecord& newest = *std::max_element(
                alerts->begin(), alerts->end(),
                [](const SrAlertRecord& a, const SrAlertRecord& b) { return CMyTime(a.time).IsEarlierThan(b.time); });
            const QSignalBlocker block(m_alertList);
            for (int row = 0; row < m_alertList->topLevelItemCount(); ++row) {
                QTreeWidgetItem* item = m_alertList->topLevelItem(row);
                if (item->text(0) != newest.timeText || item->text(1) != newest.eventText)
                    continue;
                const int end = std::min(row + int(alerts->size()), m_alertList->topLevelItemCount());
                for (int r = row; r < end; ++r)
                    m_alertList->topLevelItem(r)->setSelected(true);
                m_alertList->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
                m_alertList->scrollToItem(item);
                m_selectedAlertText = item->text(0);
                break;
            }
        }
    }
    RedrawChart();
    m_alertList->viewport()->update();
}

// A press on a mark selects it and starts a drag; elsewhere in the plot it selects the alerts of
// that division. m_buttonDown is set before the checks because OnChartButtonUp does nothing
// without it, and a release after a press outside the plot still drops the selected mark.
void CStatusRecoderForm::OnChartButtonDown(const QPoint& p)
{
    m_buttonDown = true;
    if (!hasChartedRows())
        return;
    if (m_rightClickHighlight)
        forgetSelectedMark();
    if (!inPlot(p))
        return;
    const SrMark hit = HitTestMark(p.x());
    if (hit.number > 239) {
        ClearMarkSelection();
        SelectAlertsAtPoint(p.x(), p.y());
        m_alertList->setFocus();
    } else {
        m_leftDrag = true;
        for (const MarkMarker& m : m_markers)
            if (m.number == hit.number && m.kind == hit.kind) {
                m_selectedMarkIndex = m.index;
                m_selectedMarkTime = m.time;
                m_selectedMarkKind = m.kind;
                m_selectedMarkNumber = m.number;
                const ChartRect plot = plotRect();
                m_highlightBand = {m.x - kMarkGrab, plot.top, m.x + kMarkGrab, plot.bottom};
                // m_grab keeps the band as it was at the press: a release inside it is a click,
                // outside it a move.
                m_grab = m_highlightBand;
                break;
            }
        RedrawChart();
        ClearAlertSelection();
    }
    SrSyncSelectionNotice notice;
    notice.slot = m_chartedSlot;
    notice.index = -1;
    notice.flag = 1;
    SendMarkTimeRecord(notice);
}

// The cursor foretells what a release would do: an arrow where the mark stays, a pointing hand
// where it would be moved, a forbidden sign outside the plot. A second button held down stops the
// updates.
void CStatusRecoderForm::OnChartMouseMove(const QPoint& p, Qt::MouseButtons buttons)
{
    if (!m_leftDrag || buttons != Qt::LeftButton)
        return;
    if (!inPlot(p))
        setCursor(Qt::ForbiddenCursor);
    else if (p.x() >= m_grab.left && p.x() <= m_grab.right)
        setCursor(Qt::ArrowCursor);
    else
        setCursor(Qt::PointingHandCursor);
}

// Ends what OnChartButtonDown began. A dragged mark is moved if the release lies in the plot but
// outside m_grab; without a drag the selection is dropped. Both ways end in a redraw and a select
// record, which asks for a refilled mark list only after a move.
void CStatusRecoderForm::OnChartButtonUp(const QPoint& p)
{
    if (!m_buttonDown)
        return;
    m_buttonDown = false;
    bool moved = false;
    if (m_leftDrag) {
        unsetCursor();
        if (inPlot(p) && hasChartedRows()) {
            CSRMark& marks = m_dataList->SlotMarks(m_chartedSlot);
            const SrMark mark = marks.FindMark(m_selectedMarkNumber, m_selectedMarkKind);
            const bool outside = p.x() < m_grab.left || p.x() > m_grab.right;
            SystemTime newTime;
            if (outside && mark.number < CSRMark::kMaxPerKind) {
                newTime = CMyTime().SubtractScaled(std::uint16_t(plotRect().right - p.x()), GetSecondsPerPixel(),
                                                   m_lastVisible);
                // A mark of kind SrMarkAll is moved in all rows and so asks for confirmation
                // first. Other kinds only need CanPlaceMark to agree for this slot.
                if (mark.kind == SrMarkAll) {
                    if (ConfirmMoveMarks(mark, newTime)) {
                        MoveMarkInAllRows(CSRMark::ReinsertMove, QString(), mark, newTime);
                        moved = true;
                    }
                } else if (CanPlaceMark(m_chartedSlot, newTime)) {
                    SrMark to = mark;
                    to.time = newTime;
                    marks.ReinsertMark(CSRMark::ReinsertMove, to, mark);
                    moved = true;
                }
            }
            if (moved) {
                RebuildMarkMarkers();
                MarkRowEdited();
            }
            SrSyncRowNotice notice;
            notice.slot = m_chartedSlot;
            notice.highlightWanted = 1;
            notice.updateHighlight = 1;
            notice.kind = mark.kind;
            notice.refillMarkList = moved ? 1 : 0;
            if (moved)
                notice.time = newTime;
            SyncMarkList(notice);
            m_markList->setFocus();
            if (moved) {
                NotifyMarksChanged();
                if (mark.kind == SrMarkAll) {
                    SendMarkSelectRecord(notice);
                    NotifyMarksChangedOthers();
                }
            }
        }
        m_leftDrag = false;
    } else {
        forgetSelectedMark();
    }
    RedrawChart();
    SrSyncRowNotice notice;
    notice.slot = m_chartedSlot;
    notice.updateHighlight = 1;
    notice.selectOnly = 1;
    notice.refillMarkList = moved ? 1 : 0;
    SendMarkSelectRecord(notice);
}

// Selects the mark under the pointer but starts no drag: m_leftDrag and m_grab are left alone.
// m_menuArmed is what allows contextMenuEvent to open the menu. Inside the plot of an empty chart
// nothing is sent.
void CStatusRecoderForm::OnChartRightButtonDown(const QPoint& p)
{
    const bool inside = inPlot(p);
    if (inside && hasChartedRows()) {
        const SrMark hit = HitTestMark(p.x());
        if (hit.number <= 239) {
            for (const MarkMarker& m : m_markers)
                if (m.number == hit.number && m.kind == hit.kind) {
                    m_selectedMarkIndex = m.index;
                    m_selectedMarkTime = m.time;
                    m_selectedMarkNumber = m.number;
                    m_selectedMarkKind = m.kind;
                    const ChartRect plot = plotRect();
                    m_highlightBand = {m.x - kMarkGrab, plot.top, m.x + kMarkGrab, plot.bottom};
                    break;
                }
            m_rightClickHighlight = true;
            update();
            RedrawChart();
            m_menuArmed = true;
        }
    }
    if (inside && !hasChartedRows())
        return;
    SrSyncRowNotice notice;
    notice.slot = m_chartedSlot;
    notice.updateHighlight = 1;
    notice.selectOnly = 1;
    notice.refillMarkList = 1;
    SendMarkSelectRecord(notice);
}

// Common end of a rename and a delete. Markers are rebuilt before the redraw, then the chart's own
// list and the view are told. It takes the kind alone, so it works when the mark no longer exists.
void CStatusRecoderForm::afterMarkEdit(int kind)
{
    RebuildMarkMarkers();
    RedrawChart();
    MarkRowEdited();
    SrSyncRowNotice notice;
    notice.slot = m_chartedSlot;
    notice.kind = kind;
    SyncMarkList(notice);
    SendMarkRecord(notice);
    NotifyMarksChanged();
    if (kind == SrMarkAll) {
        SendMarkSelectRecord(notice);
        NotifyMarksChangedOthers();
    }
}

// The mark is fetched by the selected number and kind, as it may no longer be there. A missing
// mark or a cancelled dialog changes nothing, but the selection is dropped in each case.
void CStatusRecoderForm::OnEditMark()
{
    m_userCommandRunning = true;
    if (hasChartedRows() && m_selectedMarkNumber >= 0) {
        CSRMark& marks = m_dataList->SlotMarks(m_chartedSlot);
        const SrMark mark = marks.FindMark(m_selectedMarkNumber, m_selectedMarkKind);
        if (mark.number != kSrNoMarkNumber) {
            const QString oldName = platform::ansiFieldToString(mark.name);
            CMarkNameInput dialog(this);
            dialog.SetInitialName(oldName);
            if (mark.kind == SrMarkAll)
                dialog.SetTitle(QStringLiteral("Mark all"));
            if (dialog.run() == QDialog::Accepted) {
                SrMark renamed = mark;
                std::fill(std::begin(renamed.name), std::end(renamed.name), '\0');
                platform::stringToAnsiField(dialog.GetMarkName(), renamed.name);
                if (mark.kind == SrMarkAll)
                    MoveMarkInAllRows(CSRMark::ReinsertRename, oldName, renamed, mark.time);
                else
                    marks.ReinsertMark(CSRMark::ReinsertRename, renamed, mark);
                afterMarkEdit(mark.kind);
            }
        }
    }
    forgetSelectedMark();
    RedrawChart();
    m_userCommandRunning = false;
    m_channelList->setFocus();
}

// mark is a copy, so its kind can still be used after the deletion. The highlight flag goes before
// afterMarkEdit redraws, the rest of the selection after the notices are out.
void CStatusRecoderForm::OnDeleteMark()
{
    if (!hasChartedRows() || m_selectedMarkNumber < 0)
        return;
    CSRMark& marks = m_dataList->SlotMarks(m_chartedSlot);
    const SrMark mark = marks.FindMark(m_selectedMarkNumber, m_selectedMarkKind);
    if (mark.number == kSrNoMarkNumber)
        return;
    if (mark.kind == SrMarkAll)
        DeleteMarkInAllRows(mark);
    else
        marks.DeleteMark(mark);
    m_rightClickHighlight = false;
    afterMarkEdit(mark.kind);
    forgetSelectedMark();
    m_channelList->setFocus();
}

// Returns the id of the next control that can take the focus, or 0 past the last one, where
// focusNextPrevChild moves on to another chart. A from that is not in the order, such as 0, starts
// a main chart at its channel list. Controls are found by object name, the id written as a number.
int CStatusRecoderForm::NextTabControl(int from) const
{
    static constexpr int live[] = {IdChannelList, IdMoveUp, IdMoveDown, IdAddChart, IdMark,
                                   IdAutoScroll,  IdScrollBar, IdSlider, IdAlertList, IdMarkList};
    static constexpr int files[] = {IdChannelList, IdMoveUp, IdMoveDown, IdAddChart, IdMark,
                                    IdScrollBar,   IdSlider, IdAlertList, IdMarkList};
    const int* order = m_mode == LiveMode ? live : files;
    const int count = m_mode == LiveMode ? 10 : 9;
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (order[i] == from)
            at = i;
    if (at < 0 && !m_mainFlag)
        at = 0; // a sub chart starts at its up button
    for (int i = at + 1; i < count; ++i) {
        const int id = order[i];
        if (m_mainFlag && (id == IdMoveUp || id == IdMoveDown))
            continue;
        if (id == IdMark && !m_options[DisplayOptions::MarkHoldRow])
            continue;
        if (id == IdAlertList && !m_options[DisplayOptions::AlertList])
            continue;
        if (id == IdMarkList && !m_options[DisplayOptions::MarkList])
            continue;
        const QWidget* w = findChild<QWidget*>(QString::number(id));
        if (w && w->isEnabled())
            return id;
    }
    return 0;
}

bool CStatusRecoderForm::focusNextPrevChild(bool next)
{
    if (!next)
        return QWidget::focusNextPrevChild(next);
    int from = 0;
    // Climbs from the focused widget to the nearest parent with a numeric name, as the focus can
    // lie inside a control. If there is none, from ends as 0, because a failed toInt returns 0.
    for (QWidget* w = focusWidget(); w && w != this; w = w->parentWidget())
        if (bool ok = false; (from = w->objectName().toInt(&ok)), ok)
            break;
    const int to = NextTabControl(from);
    if (to == 0) {
        FocusNextChart();
        return true;
    }
    if (auto* w = findChild<QWidget*>(QString::number(to))) {
        w->setFocus(Qt::TabFocusReason);
        w->update();
    }
    return true;
}

// Returns true when the key is used up. Left and Right reach only the slider and scroll bar, Up
// and Down only the three lists, so elsewhere they cannot shift the focus. The cast is unchecked,
// so only key events may be passed in.
bool CStatusRecoderForm::onControlKey(QObject* watched, QEvent* event)
{
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool press = event->type() == QEvent::KeyPress;
    const bool activate = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (activate && button && button != m_autoScroll) {
        // The press runs the command; the release must not click again.
        if (press)
            button->click();
        return true;
    }
    if (!press)
        return false;
    if (key == Qt::Key_Space && watched == m_scrollBar && m_mode == LiveMode) {
        m_autoScroll->setChecked(!m_autoScroll->isChecked());
        OnAutoScroll();
        return false;
    }
    if (key == Qt::Key_Left || key == Qt::Key_Right)
        return watched != m_slider && watched != m_scrollBar;
    if (key == Qt::Key_Up || key == Qt::Key_Down)
        return watched != m_channelList && watched != m_alertList && watched != m_markList;
    return false;
}

void CStatusRecoderForm::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnChartButtonDown(event->position().toPoint());
    else if (event->button() == Qt::RightButton)
        OnChartRightButtonDown(event->position().toPoint());
    QWidget::mousePressEvent(event);
}

// Qt sends the second press of a double click as this event. Without handling it, the release that
// follows would find m_buttonDown false and be ignored.
void CStatusRecoderForm::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnChartButtonDown(event->position().toPoint());
    QWidget::mouseDoubleClickEvent(event);
}

void CStatusRecoderForm::mouseMoveEvent(QMouseEvent* event)
{
    OnChartMouseMove(event->position().toPoint(), event->buttons());
    QWidget::mouseMoveEvent(event);
}

void CStatusRecoderForm::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnChartButtonUp(event->position().toPoint());
    QWidget::mouseReleaseEvent(event);
}

// Opens only after a right press has hit a mark. The menu lives on the stack, so the frame's
// pointer to it is cleared before a command runs. Closing it without a choice gives a null action,
// and neither command runs.
void CStatusRecoderForm::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_menuArmed)
        return;
    QMenu menu(this);
    QAction* edit = menu.addAction(QStringLiteral("Edit"));
    edit->setData(kEditCommand);
    QAction* remove = menu.addAction(QStringLiteral("Delete"));
    remove->setData(kDeleteCommand);
    m_frame.SetOpenPopupMenu(&menu, handle());
    QAction* chosen = menu.exec(event->globalPos());
    m_frame.SetOpenPopupMenu(nullptr, platform::kNoHandle);
    m_menuArmed = false;
    if (chosen == edit)
        OnEditMark();
    else if (chosen == remove)
        OnDeleteMark();
}
