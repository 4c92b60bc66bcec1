/*
 * Keeps a selected flag for each row and the single focused, current, anchor and tracking rows.
 * Changes go through setRowSelected and setRowFocused, which notify the grid; its default notice
 * comes back to itemStateChanged, and from there SyncSelection sends the row's object id to the
 * feed. Rows are known by index only, so the grid must pass on insertions and removals to keep the
 * flags and the focus on their rows.
 */
#include "controls/XListSelection.h"
#include "controls/SelectionFeed.h"
#include "controls/XListCtrl.h"
#include <algorithm>

bool XListSelection::IsRowSelected(int row) const
{
    return row >= 0 && row < int(m_selected.size()) && m_selected[size_t(row)];
}

int XListSelection::GetSelectedCount() const
{
    return int(std::count(m_selected.begin(), m_selected.end(), 1));
}

void XListSelection::rowInserted(int row)
{
    // A row past the end of the flags is appended, and a new row starts unselected.
    m_selected.insert(m_selected.begin() + std::min<size_t>(size_t(row), m_selected.size()), 0);
    if (m_focusRow >= row)
        ++m_focusRow;
}

void XListSelection::rowRemoved(int row)
{
    if (size_t(row) < m_selected.size())
        m_selected.erase(m_selected.begin() + row);
    if (m_focusRow == row)
        m_focusRow = -1;
    else if (m_focusRow > row)
        --m_focusRow;
}

// Drops all row states without any item-state notice.
void XListSelection::clear()
{
    m_selected.clear();
    m_focusRow = -1;
    m_currentRow = m_anchorRow = m_nTrackingItem = -1;
}

void XListSelection::setRowSelected(int row, bool selected)
{
    // An unchanged state ends here, so a notice goes out only for a real change.
    if (row < 0 || row >= int(m_selected.size()) || bool(m_selected[size_t(row)]) == selected)
        return;
    m_selected[size_t(row)] = selected ? 1 : 0;
    m_grid.viewport()->update(
        QRect(0, m_grid.rowViewportPosition(row), m_grid.viewport()->width(), m_grid.rowHeight(row)));
    m_grid.onItemStateChanged(row);
}

void XListSelection::setRowFocused(int row, bool focused)
{
    if (row < 0 || row >= m_grid.GetItemCount())
        return;
    if (focused && m_focusRow != row) {
        const int old = m_focusRow;
        // The new focus is stored before either notice, so IsRowFocused already answers false for
        // the old row while that row is reported.
        m_focusRow = row;
        if (old >= 0)
            m_grid.onItemStateChanged(old);
        m_grid.onItemStateChanged(row);
    } else if (!focused && m_focusRow == row) {
        m_focusRow = -1;
        m_grid.onItemStateChanged(row);
    }
}

void XListSelection::setRowSelectedAndFocused(int row, bool on)
{
    setRowSelected(row, on);
    setRowFocused(row, on);
}

void XListSelection::itemStateChanged(int row)
{
    if (m_selectionSync && !m_syncSuppressed)
        SyncSelection(row);
}

void XListSelection::ClearSelection()
{
    // The anchor row keeps its state and is only repainted, as are rows with nothing to clear. The
    // loop may run past the last row, where the flags read as unselected and the repaint is
    // skipped.
    for (int r = 0; r < xlist::kMaxPropertyRows; ++r) {
        if (r != m_anchorRow && (IsRowSelected(r) || IsRowFocused(r)))
            setRowSelectedAndFocused(r, false);
        else if (r < m_grid.GetItemCount())
            m_grid.viewport()->update(
                QRect(0, m_grid.rowViewportPosition(r), m_grid.viewport()->width(), m_grid.rowHeight(r)));
    }
    m_grid.CloseInPlaceControls();
}

void XListSelection::ClearCurrentCell()
{
    // The anchor is dropped first, because ClearSelection would otherwise spare its row.
    m_currentRow = -1;
    m_anchorRow = -1;
    ClearSelection();
}

// Selecting a row that is already selected changes no state and only scrolls, to the anchor row
// rather than to the given one. Deselecting also drops the current and anchor rows and never
// scrolls.
void XListSelection::SelectRow(int row, int select, int scroll)
{
    if (!m_grid.rowData(row))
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
            m_grid.scrollTo(m_grid.m_model->index(m_anchorRow, 0));
    }
}

// Row -1 reports the whole list: first kSyncAllRows with id 0, then one notice for each selected
// or focused row that has a record. Another row number reports that row alone, as selected if it
// has either state.
void XListSelection::SyncSelection(int row)
{
    if (row == -1) {
        sendSelectionSync(xlist::kSyncAllRows, 0);
        for (int r = 0; r < xlist::kMaxPropertyRows && r < m_grid.GetItemCount(); ++r)
            if ((IsRowSelected(r) || IsRowFocused(r)) && m_grid.hasRecord(r))
                sendSelectionSync(xlist::kSyncSelectedRow, m_grid.cellAt(r, 0)->rowObjectId);
        return;
    }
    if (!m_grid.hasRecord(row))
        return;
    const int code = IsRowSelected(row) || IsRowFocused(row) ? xlist::kSyncRowSelected : xlist::kSyncRowCleared;
    sendSelectionSync(code, m_grid.cellAt(row, 0)->rowObjectId);
}

void XListSelection::SyncTrackingRow(int row)
{
    if (m_grid.hasRecord(row))
        sendSelectionSync(xlist::kSyncTracking, m_grid.cellAt(row, 0)->rowObjectId);
}

void XListSelection::ReselectAnchorRange(int keepRow)
{
    // The one selected row is the row the choice was made on: it stays selected
    // (an emptied selection would turn the choice into a change of no rows).
    for (int r = 0; r < m_grid.GetItemCount(); ++r)
        if (r != keepRow && (IsRowSelected(r) || IsRowFocused(r)))
            setRowSelectedAndFocused(r, false);
    if (m_grid.rowData(keepRow)) {
        setRowSelectedAndFocused(keepRow, true);
        m_anchorRow = m_currentRow = m_nTrackingItem = keepRow;
    }
}

void XListSelection::sendSelectionSync(int code, qint64 id, bool queued)
{
    if (m_feed)
        m_feed->Announce({SelectionNotice::From::PropertyList, code, std::int32_t(id), std::nullopt, false, queued});
}
