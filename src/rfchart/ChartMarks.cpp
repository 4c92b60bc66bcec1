// Marks: setting one on the charted row or on every row, and keeping the "Mark
// all" marks of the rows in step when one is moved, renamed or deleted.
#include "rfchart/ChartMarks.h"

#include "controls/MessageBox.h"
#include "platform/AnsiText.h"
#include "rfchart/ChartEventLists.h"
#include "rfchart/ChartFormControls.h"
#include "rfchart/ChartFormLayout.h"
#include "rfchart/ChartModel.h"
#include "rfchart/ChartShell.h"
#include "rfchart/ChartSync.h"
#include "rfchart/ChartWindow.h"
#include "rfchart/MarkNameInput.h"
#include "rfchart/MyTime.h"
#include "rfchart/SRMark.h"
#include "rfchart/XListBox.h"

#include <QCheckBox>
#include <QScrollBar>
#include <QSlider>
#include <QTreeWidget>

#include <cstring>

namespace {

const QString kMarkLimitText = QStringLiteral("The maximum number of marks is 240.\n"
                                              "Please delete the mark that you registered when\n"
                                              "you want to add a mark.");

// Two times are the same when neither is later nor earlier, so equality is exactly as fine as
// CMyTime's own comparisons.
bool sameTime(const SystemTime& a, const SystemTime& b)
{
    return !CMyTime(a).IsLaterThan(b) && !CMyTime(a).IsEarlierThan(b);
}

// Clears the flag however the caller leaves.
struct FlagScope {
    // The flag must outlive the scope. Scopes on one flag do not nest: the end of the inner one
    // clears it for the outer one too.
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
};

} // namespace


// Gives -1 when the charted slot is out of range or there is no data list, so a result of 0 or
// more also means that dataList() may be used.
int ChartMarks::selectedMarkSlot() const
{
    return m_model.chartedSlot() < CXListBox::kSlots && m_model.dataList() ? m_model.chartedSlot() : -1;
}

bool ChartMarks::askMarkName(const QString& caption, QString& name)
{
    CMarkNameInput dialog(&m_shell.surface());
    if (!caption.isEmpty())
        dialog.SetTitle(caption);
    // On cancel `name` stays untouched, and the callers then add no mark.
    if (dialog.run() != QDialog::Accepted)
        return false;
    name = dialog.GetMarkName();
    return true;
}

// Finds the time a new mark gets on the charted row. It fails when the row has no samples. Besides
// its result it fills in the visible span of the model where that is not set yet.
bool ChartMarks::ComputeMarkTime(SystemTime& t)
{
    const int slot = selectedMarkSlot();
    if (slot < 0)
        return false;
    const SrSampleRing& samples = m_model.dataList()->SlotData(slot).Samples();
    const int n = samples.size();
    if (n == 0)
        return false;
    // With no hidden lists and no layout growth, w is 408 / 2 = 204. The mark's time lies that
    // many steps of `s` before the last visible time.
    const int w = (408 + m_window.GetHiddenListsWidth() + m_layout.dx()) / 2;
    const float s = m_window.GetSecondsPerPixel();
    // A year of 0 means that the time was never set, and the local clock then stands in for it.
    if (m_model.span().lastVisible.year == 0)
        m_model.span().lastVisible = m_shell.clock().read().local;
    if (m_model.span().firstVisible.year == 0)
        m_model.span().firstVisible = CMyTime().SubtractScaled(std::uint16_t(w), s, m_model.span().lastVisible);
    t = CMyTime().SubtractScaled(std::uint16_t(w), s, m_model.span().lastVisible);
    const int p = m_window.pointsPerScreen();
    const bool following = m_model.mode() == ChartModel::LiveMode && m_shell.controls().autoScrollBox()->isChecked();
    // While the chart follows live data, or when all samples fit on one screen, the mark goes to
    // the newest sample. Otherwise the time worked out above is used, moved up to the first sample
    // if it lies before the data.
    if (following || n <= p) {
        t = samples.timeAt(n - 1);
    } else {
        const SystemTime first = samples.timeAt(0);
        if (CMyTime(t).IsEarlierThan(first))
            t = first;
    }
    return true;
}

// A mark fits only between a row's first and last sample, both included. Bad slots and rows
// without samples are refused, so callers may pass a row's slot unchecked.
bool ChartMarks::CanPlaceMark(int slot, const SystemTime& t) const
{
    if (slot < 0 || slot >= CXListBox::kSlots || !m_model.dataList())
        return false;
    const SrSampleRing& samples = m_model.dataList()->SlotData(slot).Samples();
    if (samples.empty())
        return false;
    return CMyTime(t).IsAtOrAfter(samples.timeAt(0)) && CMyTime(t).IsAtOrBefore(samples.timeAt(samples.size() - 1));
}

bool ChartMarks::HasMatchingMark(int slot, int mode, const SrMark& mark) const
{
    if (slot < 0 || slot >= CXListBox::kSlots || !m_model.dataList())
        return false;
    for (const SrMark& m : m_model.dataList()->SlotMarks(slot).marks()) {
        if (m.state != 1 || m.kind != mark.kind || !sameTime(m.time, mark.time))
            continue;
        // In mode 1 the kind and time are enough. Other modes also want the same name, so two
        // marks set at one time under different names count as different.
        if (mode == 1 || std::strncmp(m.name, mark.name, kSrMarkNameBytes) == 0)
            return true;
    }
    return false;
}

// Asks at most once, at the first row that cannot take the mark. If all rows can, it agrees
// without a question. The data list must exist.
bool ChartMarks::ConfirmMarkAll(const SystemTime& t)
{
    for (int row = 0; row < m_model.dataList()->CountRows(); ++row) {
        if (CanPlaceMark(m_model.dataList()->GetRowSlot(row), t))
            continue;
        return ShowMessageBox(QStringLiteral("Marks might not be added to some graphs.\n"
                                             "Do you want to add marks?"),
                              QStringLiteral("Mark all"), MsgIconInformation, MsgButtonsOkCancel)
            != 2;
    }
    return true;
}

void ChartMarks::AddMarkToAllRows(const SrMark& mark)
{
    for (int row = 0; row < m_model.dataList()->CountRows(); ++row) {
        const int slot = m_model.dataList()->GetRowSlot(row);
        if (!CanPlaceMark(slot, mark.time))
            continue;
        m_model.dataList()->SlotMarks(slot).AddMark(mark);
        // In file mode a row whose marks changed goes to the stopped state, just as MarkRowEdited
        // does for the charted row.
        if (m_model.mode() == ChartModel::FileMode)
            m_model.dataList()->SlotData(slot).setRowState(SrRowStopped);
    }
}

bool ChartMarks::ConfirmMoveMarks(const SrMark& mark, const SystemTime& newTime)
{
    // Only file mode needs the question, because only there does MoveMarkInAllRows delete a mark
    // that does not fit at its new time. In live mode such a mark stays where it is.
    if (m_model.mode() != ChartModel::FileMode)
        return true;
    for (int row = 0; row < m_model.dataList()->CountRows(); ++row) {
        const int slot = m_model.dataList()->GetRowSlot(row);
        if (!HasMatchingMark(slot, CSRMark::ReinsertMove, mark) || CanPlaceMark(slot, newTime))
            continue;
        return ShowMessageBox(
                   QStringLiteral("Marks might not be moved to some graphs. Unmovable marks will be deleted.\n"
                                  "Do you want to move marks?"),
                   QStringLiteral("Mark all"), MsgIconInformation, MsgButtonsOkCancel)
            != 2;
    }
    return true;
}

void ChartMarks::MoveMarkInAllRows(int mode, const QString& oldName, const SrMark& mark, const SystemTime& newTime)
{
    SrMark newMark = mark;
    newMark.time = newTime;
    // The copy serves to find the existing marks. For a rename `mark` already carries the new
    // name, so the old one is put back here, or the other rows would not match.
    SrMark oldMark = mark;
    if (mode == CSRMark::ReinsertRename)
        platform::stringToAnsiField(oldName, oldMark.name);
    const int selected = selectedMarkSlot();
    const auto apply = [&](int slot) {
        CSRMark& marks = m_model.dataList()->SlotMarks(slot);
        // There are three outcomes: the mark is put in again at the new time, or deleted in file
        // mode if it does not fit, or left alone in live mode without touching the row's state.
        if (CanPlaceMark(slot, newTime)) {
            marks.ReinsertMark(mode, newMark, oldMark);
        } else if (m_model.mode() == ChartModel::FileMode) {
            marks.DeleteMark(oldMark);
        } else {
            return;
        }
        if (m_model.mode() == ChartModel::FileMode)
            m_model.dataList()->SlotData(slot).setRowState(SrRowStopped);
    };
    for (int row = 0; row < m_model.dataList()->CountRows(); ++row) {
        const int slot = m_model.dataList()->GetRowSlot(row);
        if (slot != selected && HasMatchingMark(slot, mode, oldMark))
            apply(slot);
    }
    // The charted row comes last and needs no match, as the edit began there.
    if (selected >= 0)
        apply(selected);
}

void ChartMarks::DeleteMarkInAllRows(const SrMark& mark)
{
    const int selected = selectedMarkSlot();
    for (int row = 0; row < m_model.dataList()->CountRows(); ++row) {
        const int slot = m_model.dataList()->GetRowSlot(row);
        // Mode 1 picks the rows by kind and time, whatever name their mark has.
        if (slot == selected || !HasMatchingMark(slot, 1, mark))
            continue;
        m_model.dataList()->SlotMarks(slot).DeleteMark(mark);
        if (m_model.mode() == ChartModel::FileMode)
            m_model.dataList()->SlotData(slot).setRowState(SrRowStopped);
    }
    // Should `mark` refer to an entry of the charted slot, it stays intact until the other rows
    // are done. This row's state is not set here but in MarkRowEdited.
    if (selected >= 0)
        m_model.dataList()->SlotMarks(selected).DeleteMark(mark);
}

void ChartMarks::MarkRowEdited()
{
    if (m_model.mode() != ChartModel::FileMode)
        return;
    if (const int slot = selectedMarkSlot(); slot >= 0)
        m_model.dataList()->SlotData(slot).setRowState(SrRowStopped);
    m_sync.UpdateFrameButtons();
}

void ChartMarks::afterMarkChange(int slot, bool allRows)
{
    // The markers are rebuilt from the changed marks before the chart is drawn, or it would still
    // show the old ones. Call this only after the marks themselves are changed.
    m_window.RebuildMarkMarkers();
    m_window.RedrawChart();
    MarkRowEdited();
    SrSyncRowNotice notice;
    notice.slot = slot;
    m_lists.SyncMarkList(notice);
    m_sync.SendMarkRecord(notice);
    for (QWidget* w :
         {static_cast<QWidget*>(m_shell.controls().channelList()), static_cast<QWidget*>(m_shell.controls().slider()),
          static_cast<QWidget*>(m_shell.controls().scrollBar()), static_cast<QWidget*>(m_shell.controls().alertList()),
          static_cast<QWidget*>(m_shell.controls().markList())})
        w->update();
    m_shell.surface().update();
    m_sync.sendToView(SyncSubMarksChanged, slot);
    // A change to all rows sends a second record and a second notice, for the rows other than the
    // charted one.
    if (allRows) {
        SrSyncRowNotice others;
        others.slot = slot;
        m_sync.SendMarkSelectRecord(others);
        m_sync.sendToView(SyncSubMarksChangedOthers, slot);
    }
}

void ChartMarks::OnMark()
{
    const FlagScope modal(m_markDialogOpen);
    m_sync.NotifyChartTouched();
    const int slot = selectedMarkSlot();
    if (m_model.dataList() == nullptr || m_model.dataList()->CountRows() == 0 || slot < 0)
        return;
    // Own marks and "Mark all" marks are counted apart, so a row full of one kind still takes the
    // other. The check comes before the dialog, so no name is typed in vain.
    if (m_model.dataList()->SlotMarks(slot).countOwn() >= CSRMark::kMaxPerKind) {
        ShowMessageBox(kMarkLimitText, QStringLiteral("Mark"), MsgIconWarning, MsgButtonsOk);
        m_shell.controls().channelList()->setFocus();
        return;
    }
    QString name;
    if (askMarkName(QString(), name)) {
        SrMark mark;
        mark.kind = SrMarkOwn;
        platform::stringToAnsiField(name, mark.name);
        // The time is worked out after the dialog closes. On a chart that follows live data, the
        // mark therefore lands on the sample that is newest when the name is accepted.
        if (ComputeMarkTime(mark.time)) {
            m_model.dataList()->SlotMarks(slot).AddMark(mark);
            afterMarkChange(slot, false);
        }
    }
    m_shell.controls().channelList()->setFocus();
}

void ChartMarks::OnMarkAll()
{
    const FlagScope modal(m_markDialogOpen);
    const int slot = selectedMarkSlot();
    if (m_model.dataList() == nullptr || m_model.dataList()->CountRows() == 0 || slot < 0)
        return;
    if (m_model.dataList()->SlotMarks(slot).countAll() >= CSRMark::kMaxPerKind) {
        ShowMessageBox(kMarkLimitText, QStringLiteral("Mark all"), MsgIconWarning, MsgButtonsOk);
        return;
    }
    QString name;
    if (!askMarkName(QStringLiteral("Mark all"), name))
        return;
    SrMark mark;
    mark.kind = SrMarkAll;
    // The time comes first because the question depends on it. Without samples, or if the user
    // declines, no row has been changed yet.
    if (!ComputeMarkTime(mark.time) || !ConfirmMarkAll(mark.time))
        return;
    platform::stringToAnsiField(name, mark.name);
    AddMarkToAllRows(mark);
    afterMarkChange(slot, true);
}
