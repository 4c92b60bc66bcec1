// Row selection of the grid: clicks with Ctrl and Shift, drags with auto-scroll,
// and the selection reports to the other panes.
#include "controls/XListCtrl.h"
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>

namespace {
constexpr int kAutoScrollFirstMs = 500;
constexpr int kAutoScrollNextMs = 100;
} // namespace

// ---------------------------------------------------------------- row states

bool CXListCtrl::IsRowSelected(int row) const
{
    return row >= 0 && row < int(m_selected.size()) && m_selected[size_t(row)];
}

int CXListCtrl::GetSelectedCount() const
{
    return int(std::count(m_selected.begin(), m_selected.end(), 1));
}

// A row that is out of range or already in the wanted state returns early, so repeated calls
// neither repaint nor report. The new state is stored before onItemStateChanged(), because
// SyncSelection() reads it back to choose its code.
void CXListCtrl::setRowSelected(int row, bool selected)
{
    if (row < 0 || row >= int(m_selected.size()) || bool(m_selected[size_t(row)]) == selected)
        return;
    m_selected[size_t(row)] = selected ? 1 : 0;
    viewport()->update(QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row)));
    onItemStateChanged(row);
}

// At most one row holds the focus, so giving it to a row takes it from the old one and both
// report. Moving it from 3 to 5 reports 3, then 5, with m_focusRow already at 5.
void CXListCtrl::setRowFocused(int row, bool focused)
{
    if (row < 0 || row >= GetItemCount())
        return;
    if (focused && m_focusRow != row) {
        const int old = m_focusRow;
        m_focusRow = row;
        if (old >= 0)
            onItemStateChanged(old);
        onItemStateChanged(row);
    } else if (!focused && m_focusRow == row) {
        m_focusRow = -1;
        onItemStateChanged(row);
    }
}

void CXListCtrl::setRowSelectedAndFocused(int row, bool on)
{
    setRowSelected(row, on);
    setRowFocused(row, on);
}

void CXListCtrl::onItemStateChanged(int row)
{
    if (m_selectionSync && !m_syncSuppressed)
        SyncSelection(row);
}

// ---------------------------------------------------------------- selection

void CXListCtrl::ClearSelection()
{
    // Spares the anchor row, so callers decide what survives by setting m_anchorRow first:
    // startSelectionAt() keeps the clicked row, ClearCurrentCell() sets -1 and keeps none. The
    // loop may run past the last row, where the setters ignore the index.
    for (int r = 0; r < xlist::kMaxPropertyRows; ++r) {
        if (r != m_anchorRow && (IsRowSelected(r) || IsRowFocused(r)))
            setRowSelectedAndFocused(r, false);
        else if (r < GetItemCount())
            viewport()->update(QRect(0, rowViewportPosition(r), viewport()->width(), rowHeight(r)));
    }
    CloseInPlaceControls();
}

void CXListCtrl::ClearCurrentCell()
{
    // Both rows are reset before ClearSelection(), which would otherwise leave the anchor row
    // selected.
    m_currentRow = -1;
    m_anchorRow = -1;
    ClearSelection();
}

void CXListCtrl::SelectRow(int row, int select, int scroll)
{
    if (!rowData(row))
        return;
    if (select && !IsRowSelected(row)) {
        m_cellSelectionMode = false;
        setRowSelected(row, true);
        m_currentRow = m_anchorRow = row;
    } else if (!select && IsRowSelected(row)) {
        setRowSelected(row, false);
        m_currentRow = m_anchorRow = -1;
        return;
    }
    if (scroll && select) {
        m_cellSelectionMode = false;
        if (m_anchorRow >= 0)
            scrollTo(m_model->index(m_anchorRow, 0));
    }
}

// Moves the end of the selection from row f to t and returns the row reached, which callers keep
// as m_nTrackingItem. Rows on the way are toggled, so one loop both grows and shrinks the range. A
// target before the first row or past the last toggles nothing.
int CXListCtrl::ExtendSelection(int t, int f)
{
    if (t < 0)
        return 0;
    const int last = GetItemCount() - 1;
    if (t > last)
        return last;
    if (t == f)
        return t;
    int m = t;
    if (t > f) {
        // Moving down stops at the last row with a record. With records up to row 7, a drag from 5
        // to 9 reaches 7; from 7 there is none further, so the timer stops and the end stays at 7.
        int lastWithRecord = -1;
        for (int r = f + 1; r <= last; ++r)
            if (hasRecord(r))
                lastWithRecord = r;
        if (lastWithRecord < 0) {
            m_autoScroll.stop();
            return f;
        }
        m = std::min(t, lastWithRecord);
    }
    // An unselected m means the range grows: f is left alone and m is toggled. A selected m means
    // it shrinks: f is toggled and m is left alone. With the anchor at 2, going from 3 to 5 turns
    // on 4 and 5, and going back turns off 5 and 4.
    const int step = IsRowSelected(m) ? 0 : 1;
    // The drag jumped over the anchor, so the old side must go off, including f, which the loop
    // skips when step is 1. With rows 4 to 6 selected and the anchor at 4, going from 6 to 2
    // clears 6 here; the loop then clears 5, passes over 4 and selects 3 and 2.
    if (step == 1 && m_anchorRow > std::min(f, m) && m_anchorRow < std::max(f, m))
        setRowSelectedAndFocused(f, false);
    auto toggle = [this](int r) {
        if (r == m_anchorRow || !rowData(r))
            return;
        setRowSelectedAndFocused(r, !IsRowSelected(r));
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

void CXListCtrl::FinishDragSelection()
{
    // Compares with the press point, not the previous move: a drag that turns back but stays below
    // the press is still downwards. Equal heights count as upwards.
    const bool upwards = m_lastMove.y() <= m_pressPoint.y();
    const int anchor = m_anchorRow;
    const int end = m_nTrackingItem;
    // The walk below ends on reaching end, so an end on the wrong side of the anchor must leave
    // here.
    if (anchor < 0 || end < 0 || (upwards && end > anchor) || (!upwards && end < anchor)) {
        m_anchorRow = m_currentRow = -1;
        return;
    }
    int first = -1, lastRow = -1;
    const int dir = upwards ? -1 : 1;
    // Narrows the range to rows with records: anchor 2 and end 6 with records at 3 and 5 give
    // anchor 3 and current row 5. With no record in between, both become -1.
    for (int r = anchor;; r += dir) {
        if (hasRecord(r)) {
            if (first < 0)
                first = r;
            lastRow = r;
        }
        if (r == end)
            break;
    }
    m_anchorRow = first;
    m_currentRow = lastRow;
}

void CXListCtrl::SyncSelection(int row)
{
    // Row -1 reports the whole selection: one message with id 0, then one per selected or focused
    // row that has a record, up to kMaxPropertyRows.
    if (row == -1) {
        sendSelectionSync(xlist::kSyncAllRows, 0);
        for (int r = 0; r < xlist::kMaxPropertyRows && r < GetItemCount(); ++r)
            if ((IsRowSelected(r) || IsRowFocused(r)) && hasRecord(r))
                sendSelectionSync(xlist::kSyncSelectedRow, cellAt(r, 0)->rowObjectId);
        return;
    }
    if (!hasRecord(row))
        return;
    const int code = IsRowSelected(row) || IsRowFocused(row) ? xlist::kSyncRowSelected : xlist::kSyncRowCleared;
    sendSelectionSync(code, cellAt(row, 0)->rowObjectId);
}

void CXListCtrl::SyncTrackingRow(int row)
{
    if (hasRecord(row))
        sendSelectionSync(xlist::kSyncTracking, cellAt(row, 0)->rowObjectId);
}

void CXListCtrl::ReselectAnchorRange(int keepRow)
{
    // The one selected row is the row the choice was made on: it stays selected
    // (an emptied selection would turn the choice into a change of no rows).
    for (int r = 0; r < GetItemCount(); ++r)
        if (r != keepRow && (IsRowSelected(r) || IsRowFocused(r)))
            setRowSelectedAndFocused(r, false);
    if (rowData(keepRow)) {
        setRowSelectedAndFocused(keepRow, true);
        m_anchorRow = m_currentRow = m_nTrackingItem = keepRow;
    }
}

// ---------------------------------------------------------------- mouse

void CXListCtrl::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    m_pressPoint = pos;
    m_lastMove = pos;
    m_syncSuppressed = false;
    setFocus(Qt::MouseFocusReason);
    m_captured = true;
    m_dragMoved = false;
    m_autoScroll.stop();
    int column = -1;
    const int row = hitTest(pos, &column);
    if (row < 0 || column < 0 || !rowData(row) || rowData(row)->cells.empty())
        return;
    SyncTrackingRow(row);
    m_cellSelectionMode = true;
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods & Qt::ControlModifier) {
        ctrlClick(row, column);
    } else if (mods & Qt::ShiftModifier) {
        // The old m_nTrackingItem is read before both rows take the result, and the anchor stays
        // put. Shift in another column starts over, without the kSyncPressed report.
        if (column == m_currentColumn)
            m_nTrackingItem = m_currentRow = ExtendSelection(row, m_nTrackingItem);
        else
            startSelectionAt(row, column, false);
        OpenCellEditor();
    } else {
        startSelectionAt(row, column, true);
        OpenCellEditor();
    }
    viewport()->update();
}

void CXListCtrl::ctrlClick(int row, int column)
{
    // Toggles the row; another column starts over.
    m_anchorRow = row;
    // ClearCurrentCell() deselects the clicked row too and resets the anchor, so in another column
    // the row ends up selected and the anchor is set again below.
    if (column != m_currentColumn)
        ClearCurrentCell();
    m_currentColumn = column;
    if (IsRowSelected(row) || IsRowFocused(row)) {
        setRowSelectedAndFocused(row, false);
        return;
    }
    setRowSelectedAndFocused(row, true);
    m_currentRow = m_anchorRow = m_nTrackingItem = row;
    OpenCellEditor();
}

void CXListCtrl::startSelectionAt(int row, int column, bool reportPress)
{
    // Set first so that ClearSelection() leaves this row alone; otherwise a row that was already
    // selected would be reported off and on again.
    m_anchorRow = row;
    ClearSelection();
    if (reportPress && hasRecord(row))
        platform::postMessage(m_deviceTree, xlist::WM_SELECTION_SYNC, xlist::kSyncPressed, cellAt(row, 0)->rowObjectId);
    m_currentColumn = column;
    setRowSelectedAndFocused(row, true);
    m_currentRow = m_nTrackingItem = row;
}

void CXListCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))
        return;
    const QPoint pos = event->position().toPoint();
    const bool moved = pos != m_prevMove;
    m_lastMove = pos;
    int column = -1;
    const int row = hitTest(pos, &column);
    if (row >= 0 && column >= 0) {
        if (m_captured && viewport()->rect().contains(pos) && !inTopScrollBand(pos))
            m_autoScroll.stop();
        else if (m_captured && moved)
            scrollIfPastEdge(pos);
        if (m_captured && moved && row != m_nTrackingItem)
            dragTo(row);
        m_prevMove = pos;
    } else if (m_captured && row < 0 && moved && scrollIfPastEdge(pos)) {
        // Dragged past the rows: it keeps scrolling while the button is held.
        m_prevMove = pos;
    }
}

bool CXListCtrl::inTopScrollBand(const QPoint& pos) const
{
    // With a top of 0 and 20-pixel rows the band is y below 19, so scrolling up starts inside the
    // view, while scrolling down needs y past the bottom edge.
    return pos.y() < viewport()->rect().top() + m_rowHeight - 1;
}

bool CXListCtrl::scrollIfPastEdge(const QPoint& pos)
{
    if (!inTopScrollBand(pos) && pos.y() <= viewport()->rect().bottom())
        return false;
    m_dragMoved = true;
    startAutoScroll(kAutoScrollFirstMs);
    return true;
}

void CXListCtrl::dragTo(int row)
{
    if (!m_dragMoved)
        CloseInPlaceControls();
    m_dragMoved = true;
    m_nTrackingItem = ExtendSelection(row, m_nTrackingItem);
    if (m_nTrackingItem >= 0)
        scrollTo(m_model->index(m_nTrackingItem, 0));
    SyncTrackingRow(m_nTrackingItem);
}

void CXListCtrl::startAutoScroll(int ms)
{
    m_autoScroll.start(ms);
}

void CXListCtrl::onAutoScroll()
{
    // Goes one row per step, in the direction of the whole drag. At row 0 going up, target -1
    // comes back as 0, so nothing moves and no next step is started.
    const int target = m_lastMove.y() <= m_pressPoint.y() ? m_nTrackingItem - 1 : m_nTrackingItem + 1;
    const int end = ExtendSelection(target, m_nTrackingItem);
    if (end != m_nTrackingItem) {
        m_nTrackingItem = end;
        scrollTo(m_model->index(end, 0));
        SyncTrackingRow(end);
        startAutoScroll(kAutoScrollNextMs);
    }
}

void CXListCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    m_captured = false;
    m_autoScroll.stop();
    // Ctrl and Shift clicks did their work on the press, so this release neither settles a range
    // nor emits itemClicked.
    if (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
        m_dragMoved = false;
        return;
    }
    if (m_dragMoved) {
        FinishDragSelection();
        if (m_currentRow >= 0)
            scrollTo(m_model->index(m_currentRow, 0));
        SyncTrackingRow(m_currentRow);
        OpenCellEditor();
    }
    // The reflected click notification.
    m_dragMoved = false;
    int column = -1;
    const int row = hitTest(event->position().toPoint(), &column);
    emit itemClicked(row, column);
}

void CXListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double-click is a second press.
    mousePressEvent(event);
}

void CXListCtrl::OnRClick()
{
    m_captured = false;
    m_autoScroll.stop();
    m_dragMoved = false;
}

// ---------------------------------------------------------------- keys, scrolling

void CXListCtrl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        event->accept(); // never reaches the dialog's default buttons
        return;
    }
    QTableView::keyPressEvent(event);
}

void CXListCtrl::wheelEvent(QWheelEvent* event)
{
    // With nothing to scroll, the event is accepted so that it doesn't pass on to a parent widget.
    if (!NeedsVerticalScroll()) {
        event->accept();
        return;
    }
    QTableView::wheelEvent(event);
}

void CXListCtrl::scrollContentsBy(int dx, int dy)
{
    CloseInPlaceControls();
    // Off for the base call and on again before update(), which just queues a paint, so that paint
    // finds it on.
    m_gridLinesAllowed = false;
    QTableView::scrollContentsBy(dx, dy);
    m_gridLinesAllowed = true;
    viewport()->update();
}

// ---------------------------------------------------------------- reports to the other panes

void CXListCtrl::SetSelectionSyncWindows(platform::Handle statusViewer, platform::Handle deviceTree)
{
    m_statusViewer = statusViewer;
    m_deviceTree = deviceTree;
}

void CXListCtrl::sendSelectionSync(int code, qint64 id)
{
    platform::sendMessage(m_statusViewer, xlist::WM_SELECTION_SYNC, platform::WParam(code), id);
    platform::sendMessage(m_deviceTree, xlist::WM_SELECTION_SYNC, platform::WParam(code), id);
}
