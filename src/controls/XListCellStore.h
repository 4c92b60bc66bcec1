#pragma once
// The grid's records: every cell's colours, enabled and failed marks, editor
// description and user data; the record each row stands for; the column table.
// The grid that shows them is told when a cell must be drawn again.
#include "controls/XListCellData.h"
#include "controls/XListColumnRoles.h"
#include "controls/XListModel.h"
#include <span>
#include <vector>

class XListCellStore {
public:
    explicit XListCellStore(XListModel* model) : m_model(model) {}
    virtual ~XListCellStore() = default;

    int GetItemCount() const { return m_model->rowCount(); }
    int GetColumnCount() const { return m_model->columnCount(); }
    XListModel* listModel() const { return m_model; }

    // --- cells ---
    virtual int SetItemTextAndColors(int row, int column, const QString* text, COLORREF textColor,
                                     COLORREF backColor);
    virtual int SetItemText(int row, int column, const QString& text);
    int SetCellColors(int row, int column, COLORREF textColor, COLORREF backColor);
    int EnableCell(int row, int column, int enabled);
    int IsCellEnabled(int row, int column) const;
    int SetCellCombo(int row, int column, const QStringList* strings, int dropDown, int initialIndex,
                     const std::vector<int>* values, int show);
    int SetCellComboStrings(int row, int column, int dropDown, int initialIndex, const QStringList& strings,
                            int show);
    int SetColumn2Combo(int row, int initialIndex, const QStringList& strings,
                        const std::vector<ValueRecord>* records);
    int FindColumn2ComboIndex(int row) const;
    int IsCellCombo(int row, int column) const;
    int GetComboCount(int row, int column) const;
    QString GetComboString(int row, int column, int index) const;
    int SetCellSpinEdit(int row, int column, int editable, const QString& text, int minimum, int maximum,
                        int value, int step, const QString& unit, std::span<const std::uint8_t> lcfTable,
                        int textLimit);
    int SetSpinValue(int row, int column, int value);
    int SetCellButton(int row, int column, const QString* text, const QString& buttonText);
    // A text cell that opens an edit box (edit 1) or nothing (edit 0).
    int SetCellEdit(int row, int column, int editable, int editStyle = xlist::kEditStyleDefault);
    // Back to a plain text cell: no drop-down, edit box, button or spin (a rebuilt row).
    int ClearCellEditors(int row, int column);
    int SetCellUserData(int row, int column, quintptr data);
    quintptr GetCellUserData(int row, int column) const;
    int SetCellUserValue(int row, int column, int value);
    int GetCellUserValue(int row, int column) const;
    int GetRowUserData(int row, quintptr* out) const;
    QString GetCellText(int row, int column) const;
    QString GetStoredText(int row, int column) const; // as stored (ampersands doubled)
    int ColumnContainsText(int column, const QString& text) const;
    int IsUnbalOutAttEditable(int row) const;
    const XListCellData* GetCell(int row, int column) const;

    // --- the record attached to a row and the id the grid reports for it ---
    int SetRowObject(int row, void* record, qint64 id = 0);
    void* GetRowObject(int row) const;
    int FindRowByObject(const void* record) const;
    int FindLastObjectRow() const;

    // --- column table ---
    void AddColumnInfo(int index, int width, int order, const QString& name);
    QString GetColumnName(int column) const;
    const XListColumnInfo* GetColumnInfo(int column) const;
    // The columns the owner gives a meaning to (checked values, header groups).
    void SetColumnRoles(XListColumnRoles roles) { m_columnRoles = std::move(roles); }
    const XListColumnRoles& ColumnRoles() const { return m_columnRoles; }

protected:
    // A cell must be drawn again.
    virtual void cellChanged(int row, int column) = 0;
    // A cell took colours of its own: its row is no longer selected.
    virtual void cellColorsSet(int row) = 0;

    XListRow* rowData(int row) { return m_model->row(row); }
    const XListRow* rowData(int row) const { return m_model->row(row); }
    XListCellData* cellAt(int row, int column);
    const XListCellData* cellAt(int row, int column) const;
    bool hasRecord(int row) const;

    XListModel* m_model;
    std::vector<XListColumnInfo> m_columns;
    XListColumnRoles m_columnRoles;
    COLORREF m_defaultBack = xlist::kDefaultBack;
    COLORREF m_defaultText = xlist::kWindowText;
};
