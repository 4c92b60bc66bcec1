#pragma once
// The base of the property list's parts: each reads and changes the list's
// model, writes the grid's cells through the row cells, and reaches what it
// needs of the widget through its own view interface.
#include "proplist/PropertyListModel.h"

class CXListCtrl;
class RowCells;

class PropertyListPart {
protected:
    PropertyListPart(PropertyListModel& model, CXListCtrl& grid, RowCells& cells)
        : m_model(model), m_context(model.context()), m_grid(&grid), m_cells(cells)
    {
    }
    ~PropertyListPart() = default;
    PropertyListPart(const PropertyListPart&) = delete;
    PropertyListPart& operator=(const PropertyListPart&) = delete;

    RowCells& cells() const { return m_cells; }

    PropertyListModel& m_model;
    const PropertyListContext& m_context;
    CXListCtrl* m_grid;

private:
    RowCells& m_cells;
};
