/*
 * Turns mouse presses, moves and releases on a grid into row selection, with a timer that carries
 * a drag past the visible rows. The anchor, current and tracking rows live in the grid's selection
 * object; this class keeps the pointer positions, the drag flags and the timer. press() picks the
 * start and arms the drag, move() extends it, and release() settles the range and emits
 * itemClicked. Timer steps and moves share extendSelection(), so both toggle rows by one rule. A
 * press stays armed until release() or cancel() clears m_captured and stops the timer.
 */
#include "controls/XListDragSelect.h"
#include "controls/XListCtrl.h"
#include <QMouseEvent>
#include <algorithm>

namespace {
constexpr int kAutoScrollFirstMs = 500;
constexpr int kAutoScrollNextMs = 100;
} // namespace

// The timer fires once per start, so scrolling goes on only while onAutoScroll() starts it again.
// The lambda uses this object, whose own timer member is the sender, so the connection can't
// outlive it.
XListDragSelect::XListDragSelect(CXListCtrl& grid) : m_grid(grid)
{
    m_autoScroll.setSingleShot(true);
    QObject::connect(&m_autoScroll, &QTimer::timeout, &grid, [this] { onAutoScroll(); });
}

int XListDragSelect::extendSelection(int t, int f)
{
    if (t < 0)
        return 0;
    const int last = m_grid.GetItemCount() - 1;
    if (t > last)
        return last;
    if (t == f)
        return t;
    int m = t;
    if (t > f) {
        // Rows without a record at the end of the list can't become the drag's end: with records
        // up to row 4, a target of 6 becomes 4.
        int lastWithRecord = -1;
        for (int r = f + 1; r <= last; ++r)
            if (m_grid.hasRecord(r))
                lastWithRecord = r;
        if (lastWithRecord < 0) {
            m_autoScroll.stop();
            return f;
        }
        m = std::min(t, lastWithRecord);
    }
    // Step shifts the loop by one row so that the right end is kept. Going up from 6 to 4 with row
    // 4 unselected toggles 5 and 4; with row 4 already selected it toggles 6 and 5, which shrinks
    // the range to 4.
    const int step = m_grid.IsRowSelected(m) ? 0 : 1;
    // Growing across the anchor leaves f outside the new range, and the loop starts one row after
    // it, so f is cleared here.
    if (step == 1 && m_grid.selection().m_anchorRow > std::min(f, m) && m_grid.selection().m_anchorRow < std::max(f, m))
        m_grid.selection().setRowSelectedAndFocused(f, false);
    auto toggle = [this](int r) {
        if (r == m_grid.selection().m_anchorRow || !m_grid.rowData(r))
            return;
        m_grid.selection().setRowSelectedAndFocused(r, !m_grid.IsRowSelected(r));
    };
    if (m > f) {
        for (int r = f + step; r <= m + step - 1; ++r)
            toggle(r);
    } else {
        for (int r = f - step; r >= m - step + 1; --r)
            toggle(r);
    }
    return m;
}

void XListDragSelect::finishDrag()
{
    const bool upwards = m_lastMove.y() <= m_pressPoint.y();
    const int anchor = m_grid.selection().m_anchorRow;
    const int end = m_grid.selection().m_nTrackingItem;
    // Also keeps the loop below finite: it steps one way from the anchor and stops just at end.
    if (anchor < 0 || end < 0 || (upwards && end > anchor) || (!upwards && end < anchor)) {
        m_grid.selection().m_anchorRow = m_grid.selection().m_currentRow = -1;
        return;
    }
    int first = -1, lastRow = -1;
    const int dir = upwards ? -1 : 1;
    for (int r = anchor;; r += dir) {
        if (m_grid.hasRecord(r)) {
            if (first < 0)
                first = r;
            lastRow = r;
        }
        if (r == end)
            break;
    }
    m_grid.selection().m_anchorRow = first;
    m_grid.selection().m_currentRow = lastRow;
}

void XListDragSelect::press(const QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    m_pressPoint = pos;
    m_lastMove = pos;
    // A press lets row changes be reported again, so this comes before any row is touched.
    m_grid.selection().m_syncSuppressed = false;
    m_grid.setFocus(Qt::MouseFocusReason);
    m_captured = true;
    m_dragMoved = false;
    m_autoScroll.stop();
    int column = -1;
    const int row = m_grid.hitTest(pos, &column);
    if (row < 0 || column < 0 || !m_grid.rowData(row) || m_grid.rowData(row)->cells.empty())
        return;
    m_grid.selection().SyncTrackingRow(row);
    m_grid.selection().m_cellSelectionMode = true;
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods & Qt::ControlModifier) {
        ctrlClick(row, column);
    } else if (mods & Qt::ShiftModifier) {
        if (column == m_grid.selection().m_currentColumn)
            m_grid.selection().m_nTrackingItem = m_grid.selection().m_currentRow = extendSelection(row, m_grid.selection().m_nTrackingItem);
        else
            startSelectionAt(row, column, false);
        openCellEditor();
    } else {
        startSelectionAt(row, column, true);
        openCellEditor();
    }
    m_grid.viewport()->update();
}

void XListDragSelect::ctrlClick(int row, int column)
{
    // Toggles the row; another column starts over.
    m_grid.selection().m_anchorRow = row;
    // Starting over in another column wipes the anchor set above; the selecting path below sets it
    // again.
    if (column != m_grid.selection().m_currentColumn)
        m_grid.ClearCurrentCell();
    m_grid.selection().m_currentColumn = column;
    if (m_grid.IsRowSelected(row) || m_grid.selection().IsRowFocused(row)) {
        m_grid.selection().setRowSelectedAndFocused(row, false);
        return;
    }
    m_grid.selection().setRowSelectedAndFocused(row, true);
    m_grid.selection().m_currentRow = m_grid.selection().m_anchorRow = m_grid.selection().m_nTrackingItem = row;
    openCellEditor();
}

void XListDragSelect::startSelectionAt(int row, int column, bool reportPress)
{
    m_grid.selection().m_anchorRow = row;
    m_grid.selection().ClearSelection();
    if (reportPress && m_grid.hasRecord(row))
        m_grid.selection().sendSelectionSync(xlist::kSyncPressed, m_grid.cellAt(row, 0)->rowObjectId, true);
    m_grid.selection().m_currentColumn = column;
    m_grid.selection().setRowSelectedAndFocused(row, true);
    m_grid.selection().m_currentRow = m_grid.selection().m_nTrackingItem = row;
}

void XListDragSelect::move(const QMouseEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))
        return;
    const QPoint pos = event->position().toPoint();
    const bool moved = pos != m_prevMove;
    m_lastMove = pos;
    int column = -1;
    const int row = m_grid.hitTest(pos, &column);
    if (row >= 0 && column >= 0) {
        // Back among the rows, the pointer itself drives the drag, so a pending scroll step is
        // cancelled. In the top band or past the bottom, each real move restarts the first, longer
        // wait instead.
        if (m_captured && m_grid.viewport()->rect().contains(pos) && !inTopScrollBand(pos))
            m_autoScroll.stop();
        else if (m_captured && moved)
            scrollIfPastEdge(pos);
        if (m_captured && moved && row != m_grid.selection().m_nTrackingItem)
            dragTo(row);
        m_prevMove = pos;
    } else if (m_captured && row < 0 && moved && scrollIfPastEdge(pos)) {
        // Dragged past the rows: it keeps scrolling while the button is held.
        m_prevMove = pos;
    }
}

bool XListDragSelect::inTopScrollBand(const QPoint& pos) const
{
    return pos.y() < m_grid.viewport()->rect().top() + m_grid.m_rowHeight - 1;
}

bool XListDragSelect::scrollIfPastEdge(const QPoint& pos)
{
    if (!inTopScrollBand(pos) && pos.y() <= m_grid.viewport()->rect().bottom())
        return false;
    m_dragMoved = true;
    startAutoScroll(kAutoScrollFirstMs);
    return true;
}

void XListDragSelect::dragTo(int row)
{
    // Checked before the flag is set, so the editors are asked to close once, when the drag
    // begins.
    if (!m_dragMoved)
        m_grid.CloseInPlaceControls();
    m_dragMoved = true;
    m_grid.selection().m_nTrackingItem = extendSelection(row, m_grid.selection().m_nTrackingItem);
    if (m_grid.selection().m_nTrackingItem >= 0)
        m_grid.scrollTo(m_grid.m_model->index(m_grid.selection().m_nTrackingItem, 0));
    m_grid.selection().SyncTrackingRow(m_grid.selection().m_nTrackingItem);
}

void XListDragSelect::startAutoScroll(int ms)
{
    m_autoScroll.start(ms);
}

void XListDragSelect::onAutoScroll()
{
    const int target = m_lastMove.y() <= m_pressPoint.y() ? m_grid.selection().m_nTrackingItem - 1 : m_grid.selection().m_nTrackingItem + 1;
    const int end = extendSelection(target, m_grid.selection().m_nTrackingItem);
    // An unchanged end means the list's edge or the last record was reached; not starting the
    // timer again ends the scrolling.
    if (end != m_grid.selection().m_nTrackingItem) {
        m_grid.selection().m_nTrackingItem = end;
        m_grid.scrollTo(m_grid.m_model->index(end, 0));
        m_grid.selection().SyncTrackingRow(end);
        startAutoScroll(kAutoScrollNextMs);
    }
}

void XListDragSelect::release(const QMouseEvent* event)
{
    m_captured = false;
    m_autoScroll.stop();
    if (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
        m_dragMoved = false;
        return;
    }
    // A plain click did its selecting in press(). After a drag, finishDrag() must run first,
    // because the scroll, the report and the editor use the rows it sets.
    if (m_dragMoved) {
        finishDrag();
        if (m_grid.selection().m_currentRow >= 0)
            m_grid.scrollTo(m_grid.m_model->index(m_grid.selection().m_currentRow, 0));
        m_grid.selection().SyncTrackingRow(m_grid.selection().m_currentRow);
        openCellEditor();
    }
    // The reflected click notification.
    m_dragMoved = false;
    int column = -1;
    const int row = m_grid.hitTest(event->position().toPoint(), &column);
    emit m_grid.itemClicked(row, column);
}

// Skips finishDrag(), so rows toggled so far keep their state and the anchor and current rows stay
// as they were.
void XListDragSelect::cancel()
{
    m_captured = false;
    m_autoScroll.stop();
    m_dragMoved = false;
}

void XListDragSelect::openCellEditor()
{
    // Reads the rows and column at the time of the call, so callers settle them first.
    m_grid.m_editors.openAt(m_grid.selection().m_currentRow, m_grid.selection().m_currentColumn, m_grid.selection().m_anchorRow);
}

