// The grid's rows, columns and cells: the interface its owners fill it through.
#include "controls/XListCtrl.h"
#include "controls/XListButton.h"
#include "controls/XListHelpers.h"
#include "controls/XListSpinValues.h"
#include <QHeaderView>
#include <algorithm>

CXListCtrl::CXListCtrl(bool withToolTip, QWidget* parent)
    : QTableView(parent), m_model(new XListModel(this)), m_withToolTip(withToolTip)
{
    xlist::RegisterMessages();
    setModel(m_model);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(m_rowHeight);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->viewport()->installEventFilter(this);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    m_autoScroll.setSingleShot(true);
    connect(&m_autoScroll, &QTimer::timeout, this, [this] { onAutoScroll(); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int c, int o, int n) { onSectionResized(c, o, n); });
}

CXListCtrl::~CXListCtrl()
{
    m_destroying = true;
    closeHandle();
    m_autoScroll.stop();
    DestroyAllInPlaceEditors();
}

// ---------------------------------------------------------------- rows, columns

int CXListCtrl::InsertColumn(int index, const QString& heading, Qt::Alignment format, int width)
{
    const int c = m_model->insertColumnAt(index, heading, format);
    setColumnWidth(c, width);
    return c;
}

void CXListCtrl::SetColumnWidth(int column, int width)
{
    if (column >= 0 && column < GetColumnCount())
        setColumnWidth(column, std::max(0, width));
}

int CXListCtrl::InsertItem(int index, const QString& text, COLORREF textColor, COLORREF backColor)
{
    if (GetColumnCount() < 1 || index < 0)
        return -1;
    CloseInPlaceControls();
    const int row = m_model->insertRowAt(index, text);
    XListRow* r = rowData(row);
    r->cells.assign(size_t(GetColumnCount()), XListCellData{});
    r->cells[0].textColor = textColor;
    r->cells[0].backColor = backColor;
    m_selected.insert(m_selected.begin() + std::min<size_t>(size_t(row), m_selected.size()), 0);
    if (m_focusRow >= row)
        ++m_focusRow;
    return row;
}

bool CXListCtrl::DeleteItem(int row)
{
    if (!rowData(row))
        return false;
    CloseInPlaceControls();
    m_model->removeRowAt(row);
    if (size_t(row) < m_selected.size())
        m_selected.erase(m_selected.begin() + row);
    if (m_focusRow == row)
        m_focusRow = -1;
    else if (m_focusRow > row)
        --m_focusRow;
    return true;
}

bool CXListCtrl::DeleteAllItems()
{
    CloseInPlaceControls();
    m_model->removeAllRows();
    m_selected.clear();
    m_focusRow = -1;
    m_currentRow = m_anchorRow = m_nTrackingItem = -1;
    return true;
}

XListCellData* CXListCtrl::cellAt(int row, int column)
{
    XListRow* r = rowData(row);
    if (!r || column < 0 || column >= GetColumnCount() || column >= int(r->cells.size()))
        return nullptr;
    return &r->cells[size_t(column)];
}

const XListCellData* CXListCtrl::cellAt(int row, int column) const
{
    const XListRow* r = rowData(row);
    if (!r || column < 0 || column >= GetColumnCount() || column >= int(r->cells.size()))
        return nullptr;
    return &r->cells[size_t(column)];
}

const XListCellData* CXListCtrl::GetCell(int row, int column) const { return cellAt(row, column); }

bool CXListCtrl::hasRecord(int row) const
{
    const XListCellData* c = cellAt(row, 0);
    return c && c->rowObject;
}

// ---------------------------------------------------------------- cell interface

int CXListCtrl::SetItemTextAndColors(int row, int column, const QString* text, COLORREF textColor,
                                     COLORREF backColor)
{
    XListCellData* cell = cellAt(row, column);
    if (!cell)
        return 0;
    if (cell->textColor == textColor && cell->backColor == backColor)
        return 0;
    if (text)
        rowData(row)->texts[column] = *text;
    cell->textColor = textColor == COLORREF(-1) ? m_defaultText : textColor;
    cell->backColor = backColor == COLORREF(-1) ? m_defaultBack : backColor;
    InvalidateCell(row, column);
    return 1;
}

int CXListCtrl::SetItemText(int row, int column, const QString& text)
{
    if (!cellAt(row, column))
        return 0;
    QString& stored = rowData(row)->texts[column];
    const bool alwaysRewrite = GetColumnName(column) == u"Receiver Name";
    if (stored == text && !alwaysRewrite)
        return 0;
    stored = DoubleAmpersands(text);
    InvalidateCell(row, column);
    return 1;
}

int CXListCtrl::SetCellColors(int row, int column, COLORREF textColor, COLORREF backColor)
{
    XListCellData* cell = cellAt(row, column);
    if (!cell)
        return 0;
    if (cell->textColor == textColor && cell->backColor == backColor)
        return 0;
    const bool failedPair = textColor == xlist::kFailedText && backColor == xlist::kFailedBack;
    if (failedPair && GetCellText(row, column) == u"NO FUNCTION")
        return 0;
    cell->textColor = textColor;
    cell->backColor = backColor;
    cell->failed = failedPair ? 1 : 0;
    setRowSelectedAndFocused(row, false);
    InvalidateCell(row, column);
    return 1;
}

int CXListCtrl::EnableCell(int row, int column, int enabled)
{
    XListCellData* cell = cellAt(row, column);
    if (!cell)
        return 0;
    const int wasEnabled = cell->enabled;
    const COLORREF wasText = cell->textColor, wasBack = cell->backColor;
    cell->enabled = enabled ? 1 : 0;
    if (!cell->failed) {
        cell->textColor = enabled ? xlist::kEnabledText : xlist::kDisabledText;
        cell->backColor = enabled ? xlist::kEnabledBack : xlist::kDisabledBack;
    }
    // The rules run on every status: a cell that looks the same is not repainted.
    if (cell->enabled != wasEnabled || cell->textColor != wasText || cell->backColor != wasBack)
        InvalidateCell(row, column);
    return 1;
}

int CXListCtrl::IsCellEnabled(int row, int column) const
{
    const XListCellData* cell = cellAt(row, column);
    return cell ? cell->enabled : 0;
}

int CXListCtrl::SetCellCombo(int row, int column, const QStringList* strings, int dropDown,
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
    if (initialIndex >= 0 && initialIndex < cell->strings.size())
        SetItemText(row, column, show ? cell->strings[initialIndex] : QStringLiteral("NO DATA"));
    return 1;
}

int CXListCtrl::SetCellComboStrings(int row, int column, int dropDown, int initialIndex,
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

int CXListCtrl::SetColumn2Combo(int row, int initialIndex, const QStringList& strings,
                                const std::vector<ValueRecord>* records)
{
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

int CXListCtrl::FindColumn2ComboIndex(int row) const
{
    const XListCellData* cell = cellAt(row, 2);
    return cell ? int(cell->strings.indexOf(GetCellText(row, 2))) : -1;
}

int CXListCtrl::IsCellCombo(int row, int column) const
{
    const XListCellData* cell = cellAt(row, column);
    return cell ? cell->dropDown : 0;
}

int CXListCtrl::GetComboCount(int row, int column) const
{
    const XListCellData* cell = cellAt(row, column);
    return cell ? int(cell->strings.size()) : 0;
}

QString CXListCtrl::GetComboString(int row, int column, int index) const
{
    const XListCellData* cell = cellAt(row, column);
    return cell ? cell->strings.value(index) : QString();
}

int CXListCtrl::SetCellSpinEdit(int row, int column, int editable, const QString& text, int minimum,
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
    const std::optional<XListValueKind> kind = valueKindOfUnit(unit);
    SetItemText(row, column, kind ? spinText(*kind, spinValueAt(*kind, *cell, value), unit) : QString());
    return 1;
}

int CXListCtrl::SetSpinValue(int row, int column, int value)
{
    XListCellData* cell = cellAt(row, column);
    if (!cell || value < 0 || !cell->edit)
        return 0;
    cell->spinValue = value;
    return 1;
}

int CXListCtrl::SetCellButton(int row, int column, const QString* text, const QString& buttonText)
{
    XListCellData* cell = cellAt(row, column);
    if (!cell)
        return 0;
    cellAt(row, 0)->plainRow = 0;
    cell->button = 1;
    cell->buttonText = buttonText;
    if (text) {
        rowData(row)->texts[column] = *text;
        InvalidateCell(row, column);
    }
    return 1;
}

int CXListCtrl::SetCellEdit(int row, int column, int editable, int editStyle)
{
    XListCellData* cell = cellAt(row, column);
    if (!cell)
        return 0;
    cell->edit = editable;
    cell->editStyle = editStyle;
    return 1;
}

int CXListCtrl::ClearCellEditors(int row, int column)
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

int CXListCtrl::SetCellUserData(int row, int column, quintptr data)
{
    XListCellData* cell = cellAt(row, column);
    if (!cell)
        return 0;
    cell->userData = data;
    return 1;
}

quintptr CXListCtrl::GetCellUserData(int row, int column) const
{
    const XListCellData* cell = cellAt(row, column);
    return cell ? cell->userData : 0;
}

int CXListCtrl::SetCellUserValue(int row, int column, int value)
{
    XListCellData* cell = cellAt(row, column);
    if (!cell)
        return 0;
    cell->userValue = value;
    return 1;
}

int CXListCtrl::GetCellUserValue(int row, int column) const
{
    const XListCellData* cell = cellAt(row, column);
    return cell ? cell->userValue : 0;
}

int CXListCtrl::GetRowUserData(int row, quintptr* out) const
{
    const XListCellData* cell = cellAt(row, 0);
    if (!cell || !out)
        return 0;
    *out = cell->userData;
    return 1;
}

int CXListCtrl::SetRowObject(int row, void* record, qint64 id)
{
    XListCellData* cell = cellAt(row, 0);
    if (!cell)
        return 0;
    cell->rowObject = record;
    cell->rowObjectId = id;
    return 1;
}

void* CXListCtrl::GetRowObject(int row) const
{
    const XListCellData* cell = cellAt(row, 0);
    return cell ? cell->rowObject : nullptr;
}

int CXListCtrl::FindRowByObject(const void* record) const
{
    for (int r = 0; r < GetItemCount(); ++r)
        if (record && GetRowObject(r) == record)
            return r;
    return -1;
}

int CXListCtrl::FindLastObjectRow() const
{
    for (int r = GetItemCount() - 1; r >= 0; --r)
        if (GetRowObject(r))
            return r;
    return GetItemCount();
}

QString CXListCtrl::GetCellText(int row, int column) const
{
    return RemoveAmpersandPrefixes(GetStoredText(row, column));
}

QString CXListCtrl::GetStoredText(int row, int column) const
{
    const XListRow* r = rowData(row);
    if (!r || column < 0 || column >= GetColumnCount())
        return {};
    return r->texts.value(column);
}

int CXListCtrl::ColumnContainsText(int column, const QString& text) const
{
    for (int r = 0; r < GetItemCount(); ++r)
        if (cellAt(r, column) && GetCellText(r, column) == text)
            return 1;
    return 0;
}

int CXListCtrl::IsUnbalOutAttEditable(int row) const
{
    const XListCellData* cell = cellAt(row, m_columnRoles.editLockColumn);
    return cell && cell->edit ? 1 : 0;
}

int CXListCtrl::ResetRow(int row)
{
    const XListCellData* first = cellAt(row, 0);
    if (!first)
        return 0;
    const COLORREF text = first->textColor;
    const COLORREF back = first->backColor;
    DeleteItem(row);
    InsertItem(row, QString(), text, back);
    return 1;
}

int CXListCtrl::ResetEditedRows()
{
    for (int r = 0; r < GetItemCount(); ++r) {
        const XListCellData* first = cellAt(r, 0);
        if (first && first->plainRow == 0)
            ResetRow(r);
    }
    return 1;
}

// ---------------------------------------------------------------- column table

void CXListCtrl::AddColumnInfo(int index, int width, int order, const QString& name)
{
    if (index < 0 || index > int(m_columns.size()))
        return;
    XListColumnInfo info;
    info.shown = 1;
    info.savedWidth = width;
    info.order = order;
    info.name = name;
    m_columns.insert(m_columns.begin() + index, info);
}

QString CXListCtrl::GetColumnName(int column) const
{
    const XListColumnInfo* info = GetColumnInfo(column);
    return info ? info->name : QString();
}

const XListColumnInfo* CXListCtrl::GetColumnInfo(int column) const
{
    return column >= 0 && column < int(m_columns.size()) ? &m_columns[size_t(column)] : nullptr;
}

int CXListCtrl::ShowColumn(const QString& headerText, int show)
{
    setUpdatesEnabled(false);
    CloseInPlaceControls();
    int column = -1;
    for (int c = 0; c < GetColumnCount(); ++c)
        if (m_model->heading(c) == headerText) {
            column = c;
            break;
        }
    if (column < 0 || column >= int(m_columns.size())) {
        setUpdatesEnabled(true);
        return 0;
    }
    XListColumnInfo& info = m_columns[size_t(column)];
    if (show) {
        setColumnWidth(column, std::max(0, int(qint16(info.savedWidth))));
        info.shown = 1;
    } else {
        info.savedWidth = columnWidth(column);
        setColumnWidth(column, 0);
        info.shown = 0;
    }
    setUpdatesEnabled(true);
    viewport()->update();
    return 1;
}

void CXListCtrl::AutoSizeColumn(int column, bool useHeader)
{
    const int first = column < 0 ? 0 : column;
    const int last = column < 0 ? GetColumnCount() - 1 : column;
    const QFontMetrics fm(font());
    for (int c = first; c <= last && c < GetColumnCount(); ++c) {
        int widest = 0;
        for (int r = 0; r < GetItemCount(); ++r)
            widest = std::max(widest, fm.horizontalAdvance(GetCellText(r, c)));
        if (useHeader)
            widest = std::max(widest, fm.horizontalAdvance(m_model->heading(c)) + 12);
        setColumnWidth(c, widest + 12);
    }
}

// ---------------------------------------------------------------- geometry

QRect CXListCtrl::cellRect(int row, int column) const
{
    QRect rect(columnViewportPosition(column), rowViewportPosition(row), columnWidth(column),
               rowHeight(row));
    if (column == 0 && GetColumnCount() > 1)
        rect.setRight(columnViewportPosition(1) - 1);
    return rect;
}

int CXListCtrl::GetCellRect(int row, int column, QRect* out) const
{
    if (!rowData(row) || column < 0 || column >= GetColumnCount() || !out)
        return 0;
    *out = cellRect(row, column);
    return 1;
}

int CXListCtrl::GetCellDrawRect(int row, int column, QRect* out) const
{
    return GetCellRect(row, column, out);
}

void CXListCtrl::InvalidateCell(int row, int column)
{
    QRect rect;
    if (GetCellRect(row, column, &rect))
        viewport()->update(rect);
}

bool CXListCtrl::NeedsVerticalScroll() const
{
    const int perPage = m_rowHeight > 0 ? viewport()->height() / m_rowHeight : 0;
    return perPage + 1 < GetItemCount();
}

void CXListCtrl::SetRowHeight(int h)
{
    m_rowHeight = h + 1;
    verticalHeader()->setDefaultSectionSize(m_rowHeight);
}

void CXListCtrl::HideHorizontalScrollBar()
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void CXListCtrl::SetGridLines(bool on)
{
    m_gridLines = on;
    viewport()->update();
}

void CXListCtrl::SetDisplayFlags(std::uint8_t flags)
{
    m_displayFlags = flags;
    viewport()->update();
}

int CXListCtrl::hitTest(const QPoint& pos, int* column) const
{
    const int r = QTableView::rowAt(pos.y());
    const int c = QTableView::columnAt(pos.x());
    if (column)
        *column = c;
    return r;
}

void CXListCtrl::SetBkColor(COLORREF color)
{
    m_defaultBack = color;
    viewport()->update();
}
