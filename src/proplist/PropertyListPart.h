#pragma once
// The base of the property list's parts: each reaches the form that wires
// them, the rows' shared state, the windows around the list and the grid.
class CSettingTableForm;
class CXListCtrl;
class RowCells;
struct PropertyListContext;
struct PropertyListState;

class PropertyListPart {
protected:
    explicit PropertyListPart(CSettingTableForm& form);
    ~PropertyListPart() = default;
    PropertyListPart(const PropertyListPart&) = delete;
    PropertyListPart& operator=(const PropertyListPart&) = delete;

    RowCells& cells() const;

    CSettingTableForm& m_form;
    PropertyListState& m_state;
    const PropertyListContext& m_context;
    CXListCtrl* m_grid;
};
