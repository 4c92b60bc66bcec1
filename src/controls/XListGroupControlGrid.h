#pragma once
// The property list's grid as the request builder of the data manager sees it.
#include "controls/XListCtrl.h"
#include "model/GroupControlRequest.h"

class XListGroupControlGrid final : public GroupControlGrid {
public:
    explicit XListGroupControlGrid(const CXListCtrl& grid) : m_grid(grid) {}
    int rowCount() const override { return m_grid.GetItemCount(); }
    bool rowRefersToChannel(int row) const override { return m_grid.GetRowObject(row) != nullptr; }
    bool isCellEnabled(int row, int column) const override { return m_grid.IsCellEnabled(row, column) != 0; }

private:
    const CXListCtrl& m_grid;
};
