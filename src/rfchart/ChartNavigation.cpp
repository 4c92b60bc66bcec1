// Moving through a chart: the time-per-division slider, the time scroll bar
// with its sticky live end, Auto Scroll, marks picked and dragged on the plot,
// the alerts of a clicked division, the mark menu and the Tab order.
#include "rfchart/ChartNavigation.h"

#include "rfchart/StatusRecoderForm.h"
#include "config/Config.h"
#include "controls/ThemeButton.h"
#include "devices/ProcedureFlags.h"
#include "model/DataManager.h"
#include "model/DeviceRecords.h"
#include "platform/AnsiText.h"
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

constexpr int kMarkGrab = 7;

constexpr int kEditCommand = 38033;

constexpr int kDeleteCommand = 38032;

} // namespace


int ChartNavigation::scaledEnd(int end, int total, int r, int p, int n)
{
    // A record no longer than its screen has no place to keep: the window
    // starts at the first screen instead of dividing by zero or going negative.
    if (total - r <= 0)
        return std::min(p, n);
    return p + int(double(end - r) / double(total - r) * double(n - p));
}

void ChartNavigation::UpdateScrollBar()
{
    const TimeScroll s = ComputeTimeScroll(
        m_form.m_window.m_counts.total, m_form.m_window.m_timeDivision,
        m_form.m_mode == CStatusRecoderForm::LiveMode && m_form.m_controls.autoScrollBox()->isChecked(), m_form.m_window.m_counts.end);
    const QSignalBlocker block(m_form.m_controls.scrollBar());
    m_form.m_controls.scrollBar()->setRange(0, s.maximum);
    m_form.m_controls.scrollBar()->setPageStep(s.page);
    m_form.m_controls.scrollBar()->setValue(s.position);
    m_form.m_controls.scrollBar()->setEnabled(s.enabled);
}

QString ChartNavigation::ZoomToolTipText(int position)
{
    static const char* const texts[] = {"1hour / div", "20min / div", "10min / div", "5min / div", "1min / div",
                                        "20sec / div", "10sec / div", "5sec / div",  "2sec / div", "1sec / div"};
    return position >= 1 && position <= 10 ? QString::fromLatin1(texts[position - 1]) : QString();
}

void ChartNavigation::OnZoomPosition(int position)
{
    position = std::clamp(position, 1, 10);
    m_form.m_controls.slider()->setToolTip(ZoomToolTipText(position));
    const int index = 11 - position;
    if (index == m_form.m_window.m_timeDivision)
        return;
    m_form.m_window.m_timeDivision = index;
    m_form.m_controls.slider()->update();
    m_form.m_window.m_timeDivisionChanging = true;
    m_form.m_window.RefreshChart();
    m_form.m_window.m_timeDivisionChanging = false;
    m_form.m_window.RedrawChart();
    m_form.m_sync.PropagateViewState(SyncZoom);
}

void ChartNavigation::OnTimeScroll(int request, int track)
{
    const int p = m_form.m_window.pointsPerScreen();
    const int last = m_form.m_window.m_counts.total - p;
    if (last < 1)
        return;
    int a = m_form.m_window.m_counts.end - p;
    const int half = 6 * m_form.m_window.secondsPerDivision() / 2;
    const bool live = m_form.m_mode == CStatusRecoderForm::LiveMode;
    switch (request) {
    case CStatusRecoderForm::LineLeft: a = std::max(a - 1, 0); break;
    case CStatusRecoderForm::LineRight: a = std::min(a + 1, last); break;
    case CStatusRecoderForm::PageLeft: a = std::max(a - half, 0); break;
    case CStatusRecoderForm::PageRight: a = std::min(a + half, last); break;
    case CStatusRecoderForm::ThumbTrack:
    case CStatusRecoderForm::ThumbPosition:
        a = track;
        if (live && track + 2 > last) {
            m_stickyTrack = track;
            m_stickyEnd = true;
            a = last;
        }
        if (live && m_stickyEnd && track >= m_stickyTrack)
            a = last;
        break;
    case CStatusRecoderForm::EndScroll:
        if (!(live && m_stickyEnd && track >= m_stickyTrack)) {
            m_stickyEnd = false;
            return;
        }
        a = last;
        m_stickyEnd = false;
        break;
    default: break;
    }
    a = std::clamp(a, 0, last);
    {
        const QSignalBlocker block(m_form.m_controls.scrollBar());
        m_form.m_controls.scrollBar()->setSliderPosition(a);
        m_form.m_controls.scrollBar()->setValue(a);
    }
    if (a == last) {
        const SrSampleRing* samples = m_form.m_window.chartedSamples();
        m_form.m_window.m_counts.total = m_form.m_window.m_counts.end = samples ? samples->size() : m_form.m_window.m_counts.total;
        m_form.m_controls.autoScrollBox()->setChecked(true);
    } else {
        m_form.m_window.m_counts.end = p + a;
        m_form.m_controls.autoScrollBox()->setChecked(false);
    }
    if (request == CStatusRecoderForm::EndScroll)
        return;
    m_form.m_window.RefreshChart();
    m_form.m_sync.PropagateViewState(SyncPosition);
    m_form.m_sync.PropagateViewState(SyncAutoScroll);
}

void ChartNavigation::OnAutoScroll()
{
    UpdateScrollBar();
    m_form.m_sync.m_reportFlag = 0;
    m_form.m_window.m_refreshRunning = true;
    m_form.m_window.m_windowAtStart = false;
    m_form.m_window.PrepareChartData();
    if (const SrSampleRing* samples = m_form.m_window.chartedSamples();
        samples && samples->size() > 86399 && m_form.m_mainFlag)
        m_form.m_capture.TrimOldAlertsAndMarks();
    m_form.m_window.RebuildAlertBuckets();
    m_form.m_window.RebuildMarkMarkers();
    m_form.m_sync.m_alertRebuildRequest = m_form.m_sync.m_repaintRequest = false;
    m_form.m_window.RedrawChart();
    m_form.m_window.m_refreshRunning = false;
    m_form.m_sync.PropagateViewState(SyncAutoScroll);
}

bool ChartNavigation::inPlot(const QPoint& p) const
{
    const ChartRect plot = m_form.m_window.plotRect();
    return p.x() >= plot.left && p.x() <= plot.right && p.y() >= plot.top && p.y() <= plot.bottom;
}

SrMark ChartNavigation::HitTestMark(int x) const
{
    SrMark none;
    none.number = kSrNoMarkNumber;
    if (!m_form.hasChartedRows())
        return none;
    const int d = m_form.m_window.plotRect().right - x;
    const float s = m_form.m_window.GetSecondsPerPixel();
    const SystemTime early
        = CMyTime().SubtractScaled(std::uint16_t(std::max(d + kMarkGrab, 0)), s, m_form.m_window.m_lastVisible);
    const SystemTime late
        = CMyTime().SubtractScaled(std::uint16_t(std::max(d - kMarkGrab, 0)), s, m_form.m_window.m_lastVisible);
    return m_form.m_dataList->SlotMarks(m_form.m_chartedSlot).FindLastMarkInRange(early, late);
}

void ChartNavigation::forgetSelectedMark()
{
    m_selectedMarkIndex = -1;
    m_selectedMarkNumber = -1;
    m_selectedMarkKind = 0;
    m_selectedMarkTime = SystemTime{};
    m_rightClickHighlight = false;
    m_form.m_layout.ResetHighlightBand();
    m_form.update();
}

void ChartNavigation::SelectAlertsAtPoint(int x, int y)
{
    if (!m_form.hasChartedRows() || !m_form.m_display.m_options[DisplayOptions::AlertList])
        return;
    {
        const QSignalBlocker block(m_form.m_controls.alertList());
        m_form.m_controls.alertList()->clearSelection();
    }
    if (inPlot(QPoint(x, y))) {
        const ChartRect plot = m_form.m_window.plotRect();
        x = std::min(x, plot.right - 1);
        const double o = x - 274;
        const double d = (408 + m_form.m_window.GetHiddenListsWidth() + m_form.m_layout.dx()) / 6.0;
        const int s = m_form.m_window.secondsPerDivision();
        const int e = int((m_form.m_window.m_countUpToRight % (6 * s)) % s);
        int bucket;
        if (e == 0) {
            bucket = 5 - (std::max(1, int(std::ceil(o / d))) - 1);
        } else {
            const int left = int(d - double(e) * m_form.m_window.divisionWidth() / s);
            bucket = o <= left ? 6 : 6 - int(std::ceil((o - left) / d));
        }
        bucket = std::clamp(bucket, 0, CSRAlert::kBuckets - 1);
        const std::vector<SrAlertRecord>* alerts
            = m_form.m_window.drawnAlerts() ? &m_form.m_window.drawnAlerts()->bucket(bucket) : nullptr;
        if (!alerts || alerts->empty()) {
            m_selectedAlertText.clear();
        } else {
            const SrAlertRecord& newest
                = *std::max_element(alerts->begin(), alerts->end(), [](const SrAlertRecord& a, const SrAlertRecord& b) {
                      return CMyTime(a.time).IsEarlierThan(b.time);
                  });
            const QSignalBlocker block(m_form.m_controls.alertList());
            for (int row = 0; row < m_form.m_controls.alertList()->topLevelItemCount(); ++row) {
                QTreeWidgetItem* item = m_form.m_controls.alertList()->topLevelItem(row);
                if (item->text(0) != newest.timeText || item->text(1) != newest.eventText)
                    continue;
                const int end = std::min(row + int(alerts->size()), m_form.m_controls.alertList()->topLevelItemCount());
                for (int r = row; r < end; ++r)
                    m_form.m_controls.alertList()->topLevelItem(r)->setSelected(true);
                m_form.m_controls.alertList()->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
                m_form.m_controls.alertList()->scrollToItem(item);
                m_selectedAlertText = item->text(0);
                break;
            }
        }
    }
    m_form.m_window.RedrawChart();
    m_form.m_controls.alertList()->viewport()->update();
}

void ChartNavigation::OnChartButtonDown(const QPoint& p)
{
    m_buttonDown = true;
    if (!m_form.hasChartedRows())
        return;
    if (m_rightClickHighlight)
        forgetSelectedMark();
    if (!inPlot(p))
        return;
    const SrMark hit = HitTestMark(p.x());
    if (hit.number > 239) {
        m_form.m_lists.ClearMarkSelection();
        SelectAlertsAtPoint(p.x(), p.y());
        m_form.m_controls.alertList()->setFocus();
    } else {
        m_leftDrag = true;
        for (const MarkMarker& m : m_form.m_window.m_markers)
            if (m.number == hit.number && m.kind == hit.kind) {
                m_selectedMarkIndex = m.index;
                m_selectedMarkTime = m.time;
                m_selectedMarkKind = m.kind;
                m_selectedMarkNumber = m.number;
                const ChartRect plot = m_form.m_window.plotRect();
                m_form.m_layout.SetHighlightBand({m.x - kMarkGrab, plot.top, m.x + kMarkGrab, plot.bottom});
                m_grab = m_form.m_layout.highlightBand();
                break;
            }
        m_form.m_window.RedrawChart();
        m_form.m_lists.ClearAlertSelection();
    }
    SrSyncSelectionNotice notice;
    notice.slot = m_form.m_chartedSlot;
    notice.index = -1;
    notice.flag = 1;
    m_form.m_sync.SendMarkTimeRecord(notice);
}

void ChartNavigation::OnChartMouseMove(const QPoint& p, Qt::MouseButtons buttons)
{
    if (!m_leftDrag || buttons != Qt::LeftButton)
        return;
    if (!inPlot(p))
        m_form.setCursor(Qt::ForbiddenCursor);
    else if (p.x() >= m_grab.left && p.x() <= m_grab.right)
        m_form.setCursor(Qt::ArrowCursor);
    else
        m_form.setCursor(Qt::PointingHandCursor);
}

void ChartNavigation::OnChartButtonUp(const QPoint& p)
{
    if (!m_buttonDown)
        return;
    m_buttonDown = false;
    bool moved = false;
    if (m_leftDrag) {
        m_form.unsetCursor();
        if (inPlot(p) && m_form.hasChartedRows()) {
            CSRMark& marks = m_form.m_dataList->SlotMarks(m_form.m_chartedSlot);
            const SrMark mark = marks.FindMark(m_selectedMarkNumber, m_selectedMarkKind);
            const bool outside = p.x() < m_grab.left || p.x() > m_grab.right;
            SystemTime newTime;
            if (outside && mark.number < CSRMark::kMaxPerKind) {
                newTime = CMyTime().SubtractScaled(std::uint16_t(m_form.m_window.plotRect().right - p.x()),
                                                   m_form.m_window.GetSecondsPerPixel(), m_form.m_window.m_lastVisible);
                if (mark.kind == SrMarkAll) {
                    if (m_form.m_marks.ConfirmMoveMarks(mark, newTime)) {
                        m_form.m_marks.MoveMarkInAllRows(CSRMark::ReinsertMove, QString(), mark, newTime);
                        moved = true;
                    }
                } else if (m_form.m_marks.CanPlaceMark(m_form.m_chartedSlot, newTime)) {
                    SrMark to = mark;
                    to.time = newTime;
                    marks.ReinsertMark(CSRMark::ReinsertMove, to, mark);
                    moved = true;
                }
            }
            if (moved) {
                m_form.m_window.RebuildMarkMarkers();
                m_form.m_marks.MarkRowEdited();
            }
            SrSyncRowNotice notice;
            notice.slot = m_form.m_chartedSlot;
            notice.highlightWanted = 1;
            notice.updateHighlight = 1;
            notice.kind = mark.kind;
            notice.refillMarkList = moved ? 1 : 0;
            if (moved)
                notice.time = newTime;
            m_form.m_lists.SyncMarkList(notice);
            m_form.m_controls.markList()->setFocus();
            if (moved) {
                m_form.m_sync.NotifyMarksChanged();
                if (mark.kind == SrMarkAll) {
                    m_form.m_sync.SendMarkSelectRecord(notice);
                    m_form.m_sync.NotifyMarksChangedOthers();
                }
            }
        }
        m_leftDrag = false;
    } else {
        forgetSelectedMark();
    }
    m_form.m_window.RedrawChart();
    SrSyncRowNotice notice;
    notice.slot = m_form.m_chartedSlot;
    notice.updateHighlight = 1;
    notice.selectOnly = 1;
    notice.refillMarkList = moved ? 1 : 0;
    m_form.m_sync.SendMarkSelectRecord(notice);
}

void ChartNavigation::OnChartRightButtonDown(const QPoint& p)
{
    const bool inside = inPlot(p);
    if (inside && m_form.hasChartedRows()) {
        const SrMark hit = HitTestMark(p.x());
        if (hit.number <= 239) {
            for (const MarkMarker& m : m_form.m_window.m_markers)
                if (m.number == hit.number && m.kind == hit.kind) {
                    m_selectedMarkIndex = m.index;
                    m_selectedMarkTime = m.time;
                    m_selectedMarkNumber = m.number;
                    m_selectedMarkKind = m.kind;
                    const ChartRect plot = m_form.m_window.plotRect();
                    m_form.m_layout.SetHighlightBand({m.x - kMarkGrab, plot.top, m.x + kMarkGrab, plot.bottom});
                    break;
                }
            m_rightClickHighlight = true;
            m_form.update();
            m_form.m_window.RedrawChart();
            m_menuArmed = true;
        }
    }
    if (inside && !m_form.hasChartedRows())
        return;
    SrSyncRowNotice notice;
    notice.slot = m_form.m_chartedSlot;
    notice.updateHighlight = 1;
    notice.selectOnly = 1;
    notice.refillMarkList = 1;
    m_form.m_sync.SendMarkSelectRecord(notice);
}

void ChartNavigation::afterMarkEdit(int kind)
{
    m_form.m_window.RebuildMarkMarkers();
    m_form.m_window.RedrawChart();
    m_form.m_marks.MarkRowEdited();
    SrSyncRowNotice notice;
    notice.slot = m_form.m_chartedSlot;
    notice.kind = kind;
    m_form.m_lists.SyncMarkList(notice);
    m_form.m_sync.SendMarkRecord(notice);
    m_form.m_sync.NotifyMarksChanged();
    if (kind == SrMarkAll) {
        m_form.m_sync.SendMarkSelectRecord(notice);
        m_form.m_sync.NotifyMarksChangedOthers();
    }
}

void ChartNavigation::OnEditMark()
{
    m_form.m_saver.m_userCommandRunning = true;
    if (m_form.hasChartedRows() && m_selectedMarkNumber >= 0) {
        CSRMark& marks = m_form.m_dataList->SlotMarks(m_form.m_chartedSlot);
        const SrMark mark = marks.FindMark(m_selectedMarkNumber, m_selectedMarkKind);
        if (mark.number != kSrNoMarkNumber) {
            const QString oldName = platform::ansiFieldToString(mark.name);
            CMarkNameInput dialog(&m_form);
            dialog.SetInitialName(oldName);
            if (mark.kind == SrMarkAll)
                dialog.SetTitle(QStringLiteral("Mark all"));
            if (dialog.run() == QDialog::Accepted) {
                SrMark renamed = mark;
                std::fill(std::begin(renamed.name), std::end(renamed.name), '\0');
                platform::stringToAnsiField(dialog.GetMarkName(), renamed.name);
                if (mark.kind == SrMarkAll)
                    m_form.m_marks.MoveMarkInAllRows(CSRMark::ReinsertRename, oldName, renamed, mark.time);
                else
                    marks.ReinsertMark(CSRMark::ReinsertRename, renamed, mark);
                afterMarkEdit(mark.kind);
            }
        }
    }
    forgetSelectedMark();
    m_form.m_window.RedrawChart();
    m_form.m_saver.m_userCommandRunning = false;
    m_form.m_controls.channelList()->setFocus();
}

void ChartNavigation::ShowMarkMenu(const QPoint& globalPos)
{
    QMenu menu(&m_form);
    QAction* edit = menu.addAction(QStringLiteral("Edit"));
    edit->setData(kEditCommand);
    QAction* remove = menu.addAction(QStringLiteral("Delete"));
    remove->setData(kDeleteCommand);
    m_form.m_frame.SetOpenPopupMenu(&menu, m_form.handle());
    QAction* chosen = menu.exec(globalPos);
    m_form.m_frame.SetOpenPopupMenu(nullptr, platform::kNoHandle);
    m_menuArmed = false;
    if (chosen == edit)
        OnEditMark();
    else if (chosen == remove)
        OnDeleteMark();
}

void ChartNavigation::OnDeleteMark()
{
    if (!m_form.hasChartedRows() || m_selectedMarkNumber < 0)
        return;
    CSRMark& marks = m_form.m_dataList->SlotMarks(m_form.m_chartedSlot);
    const SrMark mark = marks.FindMark(m_selectedMarkNumber, m_selectedMarkKind);
    if (mark.number == kSrNoMarkNumber)
        return;
    if (mark.kind == SrMarkAll)
        m_form.m_marks.DeleteMarkInAllRows(mark);
    else
        marks.DeleteMark(mark);
    m_rightClickHighlight = false;
    afterMarkEdit(mark.kind);
    forgetSelectedMark();
    m_form.m_controls.channelList()->setFocus();
}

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
    const int* order = m_form.m_mode == CStatusRecoderForm::LiveMode ? live : files;
    const int count = m_form.m_mode == CStatusRecoderForm::LiveMode ? 10 : 9;
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (order[i] == from)
            at = i;
    if (at < 0 && !m_form.m_mainFlag)
        at = 0; // a sub chart starts at its up button
    for (int i = at + 1; i < count; ++i) {
        const int id = order[i];
        if (m_form.m_mainFlag && (id == ChartFormControls::IdMoveUp || id == ChartFormControls::IdMoveDown))
            continue;
        if (id == ChartFormControls::IdMark && !m_form.m_display.m_options[DisplayOptions::MarkHoldRow])
            continue;
        if (id == ChartFormControls::IdAlertList && !m_form.m_display.m_options[DisplayOptions::AlertList])
            continue;
        if (id == ChartFormControls::IdMarkList && !m_form.m_display.m_options[DisplayOptions::MarkList])
            continue;
        const QWidget* w = m_form.findChild<QWidget*>(QString::number(id));
        if (w && w->isEnabled())
            return id;
    }
    return 0;
}

bool ChartNavigation::onControlKey(QObject* watched, QEvent* event)
{
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool press = event->type() == QEvent::KeyPress;
    const bool activate = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (activate && button && button != m_form.m_controls.autoScrollBox()) {
        // The press runs the command; the release must not click again.
        if (press)
            button->click();
        return true;
    }
    if (!press)
        return false;
    if (key == Qt::Key_Space && watched == m_form.m_controls.scrollBar() && m_form.m_mode == CStatusRecoderForm::LiveMode) {
        m_form.m_controls.autoScrollBox()->setChecked(!m_form.m_controls.autoScrollBox()->isChecked());
        OnAutoScroll();
        return false;
    }
    if (key == Qt::Key_Left || key == Qt::Key_Right)
        return watched != m_form.m_controls.slider() && watched != m_form.m_controls.scrollBar();
    if (key == Qt::Key_Up || key == Qt::Key_Down)
        return watched != m_form.m_controls.channelList() && watched != m_form.m_controls.alertList() && watched != m_form.m_controls.markList();
    return false;
}
