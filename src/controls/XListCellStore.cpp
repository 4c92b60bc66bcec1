/*
 * Keeps the grid's per-cell state in the rows of an XListModel and changes it by row and column.
 * Cells are reached through cellAt, which gives null outside the grid, so setters return 0 and
 * getters an empty result there. Setters of text and colours call cellChanged, which the derived
 * grid implements. SetItemText doubles ampersands on the way in and GetCellText strips them on the
 * way out. Cell 0 also carries facts about its whole row: the attached record and the plainRow
 * mark.
 */
#include "controls/XListCellStore.h"
#include "controls/XListHelpers.h"
#include "controls/XListSpinValues.h"
#include <algorithm>

// The column is checked against both the model's column count and the row's own cell list, so a
// row with fewer cells than columns gives null instead of a read past its end.
XListCellData* XListCellStore::cellAt(int row, int column)
{
    XListRow* r = rowData(row);
    if (!r || column < 0 || column >= GetColumnCount() || column >= int(r->cells.size()))
        return nullptr;
    return &r->cells[size_t(column)];
}

const XListCellData* XListCellStore::cellAt(int row, int column) const
{
    const XListRow* r = rowData(row);
    if (!r || column < 0 || column >= GetColumnCount() || column >= int(r->cells.size()))
        return nullptr;
    return &r->cells[size_t(column)];
}

const XListCellData* XListCellStore::GetCell(int row, int column) const { return cellAt(row, column); }

bool XListCellStore::hasRecord(int row) const
{
    const XListCellData* c = cellAt(row, 0);
    return c && c->rowObject;
}

int XListCellStore::SetItemTextAndColors(int row, int column, const QString* text, COLORREF textColor,
                                     COLORREF backColor)
{
    XListCellData* cell = cellAt(row, column);
    if (!cell)
        return 0;
    if (cell->textColor == textColor && cell->backColor == backColor)
        return 0;
    if (text)
        rowData(row)->texts[column] = *text;
    // COLORREF(-1) asks for the store's default colour and is resolved before it is stored.
    cell->textColor = textColor == COLORREF(-1) ? m_defaultText : textColor;
    cell->backColor = backColor == COLORREF(-1) ? m_defaultBack : backColor;
    cellChanged(row, column);
    return 1;
}

int XListCellStore::SetItemText(int row, int column, const QString& text)
{
    if (!cellAt(row, column))
        return 0;
    QString& stored = rowData(row)->texts[column];
    // The column named Receiver Name is written, redrawn and reported as changed even when its
    // text is the same; elsewhere an equal text returns 0 without a redraw.
    const bool alwaysRewrite = GetColumnName(column) == u"Receiver Name";
    if (stored == text && !alwaysRewrite)
        return 0;
    stored = DoubleAmpersands(text);
    cellChanged(row, column);
    return 1;
}

int XListCellStore::SetCellColors(int row, int column, COLORREF textColor, COLORREF backColor)
{
    XListCellData* cell = cellAt(row, column);
    if (!cell)
        return 0;
    if (cell->textColor == textColor && cell->backColor == backColor)
        return 0;
    // The failed pair sets the cell's failed mark and any other pair stored here clears it, which
    // lets EnableCell choose the colours again. A cell that reads NO FUNCTION refuses the failed
    // pair.
    const bool failedPair = textColor == xlist::kFailedText && backColor == xlist::kFailedBack;
    if (failedPair && GetCellText(row, column) == u"NO FUNCTION")
        return 0;
    cell->textColor = textColor;
    cell->backColor = backColor;
    cell->failed = failedPair ? 1 : 0;
    cellColorsSet(row);
    cellChanged(row, column);
    return 1;
}

int XListCellStore::EnableCell(int row, int column, int enabled)
{
    XListCellData* cell = cellAt(row, column);
    if (!cell)
        return 0;
    const int wasEnabled = cell->enabled;
    const COLORREF wasText = cell->textColor, wasBack = cell->backColor;
    cell->enabled = enabled ? 1 : 0;
    // A failed cell keeps its warning colours whether enabled or not; only the enabled flag
    // changes.
    if (!cell->failed) {
        cell->textColor = enabled ? xlist::kEnabledText : xlist::kDisabledText;
        cell->backColor = enabled ? xlist::kEnabledBack : xlist::kDisabledBack;
    }
    // The rules run on every status: a cell that looks the same is not repainted.
    if (cell->enabled != wasEnabled || cell->textColor != wasText || cell->backColor != wasBack)
        cellChanged(row, column);
    return 1;
}

int XListCellStore::IsCellEnabled(int row, int column) const
{
    const XListCellData* cell = cellAt(row, column);
    return cell ? cell->enabled : 0;
}

// Null strings keep the entries already there, and the index then picks from those. Values are
// copied only as far as both lists reach: three strings with the values 5 and 7 give three entries
// but two values, so a reader must check the size of values.
int XListCellStore::SetCellCombo(int row, int column, const QStringList* strings, int dropDown,
                             int initialIndex, const std::vector<int>* values, int show)
{
    XListCellData* cell = cellAt(row, column);
    if (!cell)
        return 0;
    cell->valueMode = 0;
    cell->dropDown = dropDown;
    if (strings) {
        cell->strings.clear();
        cell->values.clear();
        cell->valueRecords.clear();
        for (int i = 0; i < strings->size(); ++i) {
            cell->strings.append(strings->at(i));
            if (values && i < int(values->size()))
                cell->values.push_back((*values)[size_t(i)]);
        }
    }
    // An index outside the entries, such as -1, leaves the text alone; a valid one with show 0
    // writes NO DATA.
    if (initialIndex >= 0 && initialIndex < cell->strings.size())
        SetItemText(row, column, show ? cell->strings[initialIndex] : QStringLiteral("NO DATA"));
    return 1;
}

int XListCellStore::SetCellComboStrings(int row, int column, int dropDown, int initialIndex,
                                    const QStringList& strings, int show)
{
    XListCellData* cell = cellAt(row, column);
    if (!cell)
        return 0;
    cell->dropDown = dropDown;
    cell->strings = strings;
    cell->values.clear();
    if (show && initialIndex >= 0 && initialIndex < strings.size())
        SetItemText(row, column, strings[initialIndex]);
    return 1;
}

int XListCellStore::SetColumn2Combo(int row, int initialIndex, const QStringList& strings,
                                const std::vector<ValueRecord>* records)
{
    // Checked before anything is cleared, so a bad index leaves the cell as it was. An empty list
    // always fails, since even index 0 is not below its size of 0.
    if (GetColumnCount() <= 2 || initialIndex < 0 || initialIndex >= strings.size())
        return 0;
    XListCellData* cell = cellAt(row, 2);
    if (!cell)
        return 0;
    cell->dropDown = 1;
    cell->valueMode = 1;
    cell->strings.clear();
    cell->values.clear();
    cell->valueRecords.clear();
    for (int i = 0; i < strings.size(); ++i) {
        cell->strings.append(strings[i]);
        if (records && i < int(records->size()))
            cell->valueRecords.push_back((*records)[size_t(i)]);
    }
    SetItemText(row, 2, strings[initialIndex]);
    return 1;
}

// Finds the entry by the cell's text as GetCellText returns it. Of equal entries the first is
// found; -1 means no match or no cell.
int XListCellStore::FindColumn2ComboIndex(int row) const
{
    const XListCellData* cell = cellAt(row, 2);
    return cell ? int(cell->strings.indexOf(GetCellText(row, 2))) : -1;
}

int XListCellStore::IsCellCombo(int row, int column) const
{
    const XListCellData* cell = cellAt(row, column);
    return cell ? cell->dropDown : 0;
}

int XListCellStore::GetComboCount(int row, int column) const
{
    const XListCellData* cell = cellAt(row, column);
    return cell ? int(cell->strings.size()) : 0;
}

QString XListCellStore::GetComboString(int row, int column, int index) const
{
    const XListCellData* cell = cellAt(row, column);
    return cell ? cell->strings.value(index) : QString();
}

// With a minimum or maximum of -1 the given text is written and the stored range, step, value,
// unit and table stay. Otherwise text is ignored and the shown text is worked out from value and
// unit; it is empty for a unit that valueKindOfUnit does not know.
int XListCellStore::SetCellSpinEdit(int row, int column, int editable, const QString& text, int minimum,
                                int maximum, int value, int step, const QString& unit,
                                std::span<const std::uint8_t> lcfTable, int textLimit)
{
    XListCellData* cell = cellAt(row, column);
    if (!cell)
        return 0;
    cellAt(row, 0)->plainRow = 0;
    cell->edit = editable;
    if (textLimit != -1)
        cell->textLimit = textLimit;
    cell->editStyle = xlist::kEditStyleSpin;
    if (minimum == -1 || maximum == -1) {
        SetItemText(row, column, text);
        return 1;
    }
    cell->spinMin = minimum;
    cell->spinMax = maximum;
    cell->spinStep = step;
    cell->spinValue = value;
    cell->unit = unit;
    cell->lcfTable.assign(lcfTable.begin(), lcfTable.end());
    // spinValueAt is handed the cell itself, so the range, step and table are filled in before
    // this point.
    const std::optional<XListValueKind> kind = valueKindOfUnit(unit);
    SetItemText(row, column, kind ? spinText(*kind, spinValueAt(*kind, *cell, value), unit) : QString());
    return 1;
}

int XListCellStore::SetSpinValue(int row, int column, int value)
{
    XListCellData* cell = cellAt(row, column);
    if (!cell || value < 0 || !cell->edit)
        return 0;
    cell->spinValue = value;
    return 1;
}

int XListCellStore::SetCellButton(int row, int column, const QString* text, const QString& buttonText)
{
    XListCellData* cell = cellAt(row, column);
    if (!cell)
        return 0;
    cellAt(row, 0)->plainRow = 0;
    cell->button = 1;
    cell->buttonText = buttonText;
    if (text) {
        rowData(row)->texts[column] = *text;
        cellChanged(row, column);
    }
    return 1;
}

int XListCellStore::SetCellEdit(int row, int column, int editable, int editStyle)
{
    XListCellData* cell = cellAt(row, column);
    if (!cell)
        return 0;
    cell->edit = editable;
    cell->editStyle = editStyle;
    return 1;
}

// Resets editor fields only: the text, colours, enabled and failed marks, user data and row record
// survive, and no redraw is asked for.
int XListCellStore::ClearCellEditors(int row, int column)
{
    XListCellData* cell = cellAt(row, column);
    if (!cell)
        return 0;
    cell->dropDown = 0;
    cell->valueMode = 0;
    cell->strings.clear();
    cell->values.clear();
    cell->valueRecords.clear();
    cell->edit = 0;
    cell->editStyle = xlist::kEditStyleDefault;
    cell->button = 0;
    cell->buttonText.clear();
    cell->spinMin = cell->spinMax = cell->spinStep = cell->spinValue = 0;
    cell->unit.clear();
    cell->lcfTable.clear();
    return 1;
}

int XListCellStore::SetCellUserData(int row, int column, quintptr data)
{
    XListCellData* cell = cellAt(row, column);
    if (!cell)
        return 0;
    cell->userData = data;
    return 1;
}

quintptr XListCellStore::GetCellUserData(int row, int column) const
{
    const XListCellData* cell = cellAt(row, column);
    return cell ? cell->userData : 0;
}

int XListCellStore::SetCellUserValue(int row, int column, int value)
{
    XListCellData* cell = cellAt(row, column);
    if (!cell)
        return 0;
    cell->userValue = value;
    return 1;
}

int XListCellStore::GetCellUserValue(int row, int column) const
{
    const XListCellData* cell = cellAt(row, column);
    return cell ? cell->userValue : 0;
}

// Reads the userData of cell 0, the same field that SetCellUserData sets for column 0. On failure
// nothing is written to out.
int XListCellStore::GetRowUserData(int row, quintptr* out) const
{
    const XListCellData* cell = cellAt(row, 0);
    if (!cell || !out)
        return 0;
    *out = cell->userData;
    return 1;
}

// Stores the bare pointer and makes no copy of the record, so the row must be given another one,
// or null, before the record goes away.
int XListCellStore::SetRowObject(int row, void* record, qint64 id)
{
    XListCellData* cell = cellAt(row, 0);
    if (!cell)
        return 0;
    cell->rowObject = record;
    cell->rowObjectId = id;
    return 1;
}

void* XListCellStore::GetRowObject(int row) const
{
    const XListCellData* cell = cellAt(row, 0);
    return cell ? cell->rowObject : nullptr;
}

int XListCellStore::FindRowByObject(const void* record) const
{
    // A null record is refused, as it would otherwise match the first row that has none.
    for (int r = 0; r < GetItemCount(); ++r)
        if (record && GetRowObject(r) == record)
            return r;
    return -1;
}

// Searches from the bottom. Without a record in any row it returns the item count, not -1: of five
// rows, records in rows 0 and 3 give 3, and none at all gives 5.
int XListCellStore::FindLastObjectRow() const
{
    for (int r = GetItemCount() - 1; r >= 0; --r)
        if (GetRowObject(r))
            return r;
    return GetItemCount();
}

QString XListCellStore::GetCellText(int row, int column) const
{
    return RemoveAmpersandPrefixes(GetStoredText(row, column));
}

QString XListCellStore::GetStoredText(int row, int column) const
{
    const XListRow* r = rowData(row);
    if (!r || column < 0 || column >= GetColumnCount())
        return {};
    return r->texts.value(column);
}

int XListCellStore::ColumnContainsText(int column, const QString& text) const
{
    // The cellAt test keeps a missing cell, whose text reads as empty, from matching an empty
    // text.
    for (int r = 0; r < GetItemCount(); ++r)
        if (cellAt(r, column) && GetCellText(r, column) == text)
            return 1;
    return 0;
}

int XListCellStore::IsUnbalOutAttEditable(int row) const
{
    const XListCellData* cell = cellAt(row, m_columnRoles.editLockColumn);
    return cell && cell->edit ? 1 : 0;
}

void XListCellStore::AddColumnInfo(int index, int width, int order, const QString& name)
{
    // An index equal to the size appends, and a smaller one moves the later columns up. With three
    // columns, 0 to 3 are accepted and 4 is ignored.
    if (index < 0 || index > int(m_columns.size()))
        return;
    XListColumnInfo info;
    info.shown = 1;
    info.savedWidth = width;
    info.order = order;
    info.name = name;
    m_columns.insert(m_columns.begin() + index, info);
}

QString XListCellStore::GetColumnName(int column) const
{
    const XListColumnInfo* info = GetColumnInfo(column);
    return info ? info->name : QString();
}

// The result points into m_columns, so a later AddColumnInfo may invalidate it.
const XListColumnInfo* XListCellStore::GetColumnInfo(int column) const
{
    return column >= 0 && column < int(m_columns.size()) ? &m_columns[size_t(column)] : nullptr;
}

