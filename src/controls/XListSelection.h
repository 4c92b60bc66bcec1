#pragma once
// The grid's row states: which rows are selected, the focused, current,
// anchor and tracking rows, and the reports of them to the panes that follow
// the list's selection. Every change of a row's state is an item-state notice.
#include "platform/MessageTarget.h"
#include <QtGlobal>
#include <cstdint>
#include <vector>

class CXListCtrl;
class SelectionFeed;

class XListSelection {
public:
    explicit XListSelection(CXListCtrl& grid) : m_grid(grid) {}

    void ClearSelection();
    void ClearCurrentCell();
    void SelectRow(int row, int select, int scroll);
    void SyncSelection(int row);
    void SyncTrackingRow(int row);
    bool IsRowSelected(int row) const;
    bool IsRowFocused(int row) const { return row >= 0 && row == m_focusRow; }
    int GetSelectedCount() const;
    int GetCurrentRow() const { return m_currentRow; }
    int GetAnchorRow() const { return m_anchorRow; }
    int GetCurrentColumn() const { return m_currentColumn; }
    int GetTrackingItem() const { return m_nTrackingItem; }
    // Keeps `keepRow` alone selected, as the anchor.
    void ReselectAnchorRange(int keepRow);
    void SetSelectionSync(bool on) { m_selectionSync = on; }
    void SetSyncSuppression(bool on) { m_syncSuppressed = on; }
    void SetCellSelectionMode(bool on) { m_cellSelectionMode = on; }
    bool IsCellSelectionMode() const { return m_cellSelectionMode; }
    // Where the reports go; null reports nothing.
    void SetSelectionFeed(SelectionFeed* feed) { m_feed = feed; }

    // Row state changes; every change is an item-state notice.
    void setRowSelected(int row, bool selected);
    void setRowFocused(int row, bool focused);
    void setRowSelectedAndFocused(int row, bool on);
    // What the grid's own item-state notice does when not overridden.
    void itemStateChanged(int row);

    // Rows the grid inserted or removed.
    void rowInserted(int row);
    void rowRemoved(int row);
    void clear();

private:
    friend class CXListCtrl;
    friend class CXListCtrlChPlan;
    friend class XListDragSelect;
    friend class XListCommits;

    // Queued, the device list hears of it once the press has been handled.
    void sendSelectionSync(int code, qint64 id, bool queued = false);

    CXListCtrl& m_grid;
    std::vector<std::uint8_t> m_selected;
    bool m_syncSuppressed = false;
    bool m_selectionSync = false;
    bool m_cellSelectionMode = false;
    int m_currentColumn = 0;
    int m_currentRow = -1;
    int m_anchorRow = -1;
    int m_nTrackingItem = -1;
    int m_focusRow = -1;
    SelectionFeed* m_feed = nullptr;
};
