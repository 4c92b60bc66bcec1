#include "controls/XListCtrl.h"
#include "controls/XListButton.h"
#include "controls/XListComboBox.h"
#include "controls/XListEditBox.h"
#include "controls/XListHelpers.h"
#include "controls/XListSpinBox.h"
#include "controls/MessageBox.h"
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kNumberArea = 26;
constexpr int kAutoScrollFirstMs = 500;
constexpr int kAutoScrollNextMs = 100;
constexpr int kHeaderTipDelayMs = 50;

QString knownUnit(const QString& unit)
{
    return unit == u"dB" || unit == u"Hz" ? unit : QString();
}

bool digitsOnly(const QString& text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// A typed value of at most a few digits; longer input is taken as a large number.
int typedValue(const QString& text)
{
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (!ok)
        return text == u"OFF" ? 0 : 1000000;
    return int(std::clamp<qlonglong>(v, -1000000, 1000000));
}

int lcfEntry(const std::vector<std::uint8_t>& table, int index)
{
    return index >= 0 && index < int(table.size()) ? table[index] : 0;
}

QString lcfText(int entry, const QString& unit)
{
    return entry == 0 ? QStringLiteral("OFF") : QString::number(entry * 5) + unit;
}

void showCheckMessage(const QString& text, const QString& caption)
{
    ShowMessageBox(text, caption, MsgIconError, MsgButtonsOk);
}
} // namespace

QColor xlistColor(COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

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
    cell->enabled = enabled ? 1 : 0;
    if (!cell->failed) {
        cell->textColor = enabled ? xlist::kEnabledText : xlist::kDisabledText;
        cell->backColor = enabled ? xlist::kEnabledBack : xlist::kDisabledBack;
    }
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
    QString shown;
    if (unit == u"dB")
        shown = QString::number(value) + unit;
    else if (unit == u"Hz")
        shown = lcfText(lcfEntry(cell->lcfTable, value), unit);
    SetItemText(row, column, shown);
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
    const XListCellData* cell = cellAt(row, 32);
    return GetColumnCount() > 32 && cell && cell->edit ? 1 : 0;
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

// ---------------------------------------------------------------- editors

CXEditBox* CXListCtrl::OpenEditBox() const { return m_edit; }
CXComboBox* CXListCtrl::OpenComboBox() const { return m_combo; }
CXButton* CXListCtrl::OpenButton() const { return m_button; }

void CXListCtrl::OpenCellEditor()
{
    const XListCellData* cell = cellAt(m_currentRow, m_currentColumn);
    if (!cell || !cell->enabled)
        return;
    if (cell->dropDown)
        ShowComboBox(m_currentRow, m_currentColumn, m_anchorRow);
    else if (cell->edit)
        ShowEditBox(m_currentRow, m_currentColumn);
    else if (cell->button)
        ShowButton(m_currentRow, m_currentColumn);
}

void CXListCtrl::ShowComboBox(int row, int column, int anchor)
{
    const XListCellData* own = cellAt(row, column);
    if (!own)
        return;
    const XListCellData* source = own;
    int sourceRow = row;
    if (GetColumnName(column) == u"Input Level" && anchor != -1 && anchor != row) {
        // Several transmitter types may be selected: offer the longest list among them.
        source = nullptr;
        for (int r = std::min(row, anchor); r <= std::max(row, anchor); ++r) {
            const XListCellData* first = cellAt(r, 0);
            const XListCellData* cell = cellAt(r, column);
            if (!first || !first->enabled || !cell)
                continue;
            if (!source || cell->strings.size() > source->strings.size()) {
                source = cell;
                sourceRow = r;
            }
        }
        if (!source)
            return;
    }
    if (source->strings.isEmpty())
        return;
    openComboFromCell(row, column, *source, sourceRow, GetCellText(row, column));
}

void CXListCtrl::openComboFromCell(int row, int column, const XListCellData& source, int /*sourceRow*/,
                                   const QString& matchText)
{
    CXComboBox* combo = CreateInPlaceComboBox(this, viewport());
    const QRect rect = cellRect(row, column);
    combo->setGeometry(rect.left() + 1, rect.top(), rect.width() - 1, rect.height());
    combo->setMaxVisibleItems(std::max(1, int(source.strings.size())));
    combo->setFont(font());
    const QSignalBlocker block(combo);
    for (int i = 0; i < source.strings.size(); ++i) {
        QVariant data;
        if (!source.values.empty())
            data = source.valueMode == 0 ? QVariant(i < int(source.values.size()) ? source.values[size_t(i)] : 0)
                                         : QVariant(i);
        combo->addItem(source.strings[i], data);
    }
    combo->setEnabled(source.enabled != 0);
    // First entry beginning with the cell text, searching from the second entry and wrapping.
    const int n = combo->count();
    int current = -1;
    for (int k = 0; k < n && !matchText.isEmpty(); ++k) {
        const int i = (k + 1) % n;
        if (combo->itemText(i).startsWith(matchText, Qt::CaseInsensitive)) {
            current = i;
            break;
        }
    }
    combo->setCurrentIndex(current);
    combo->show();
    combo->setFocus();
    m_dropped = false;
    m_combo = combo;
    m_comboRow = row;
    m_comboColumn = column;
}

void CXListCtrl::ShowEditBox(int row, int column)
{
    const XListCellData* cell = cellAt(row, column);
    if (!cell)
        return;
    QString text = GetCellText(row, column);
    if (text.contains(u'<'))
        text.clear();
    if (!hasRecord(row))
        return;
    const bool withSpin = cell->spinMin >= 0 && cell->spinMax > 0;
    if (withSpin) {
        if (cell->unit == u"dB")
            text.remove(u'd').remove(u'B');
        else if (cell->unit == u"Hz")
            text.remove(u'H').remove(u'z');
    }
    openEditBox(row, column, text, true, withSpin);
    const QRect rect = cellRect(row, column);
    m_edit->setGeometry(rect.left() + 1, rect.top(), rect.width() - 1, rect.height() - 1);
    if (withSpin)
        m_edit->CreateSpin();
}

void CXListCtrl::openEditBox(int row, int column, const QString& text, bool upperCase, bool withSpin)
{
    const XListCellData* cell = cellAt(row, column);
    CXEditBox* box = CreateInPlaceEditBox(this, viewport(), upperCase);
    if (withSpin) {
        box->spinMin = cell->spinMin;
        box->spinMax = cell->spinMax;
        box->spinStep = cell->spinStep;
        box->spinValue = cell->spinValue;
        box->lcfTable = cell->lcfTable;
        box->keepOpen = 1;
    }
    const QRect rect = cellRect(row, column);
    box->setGeometry(rect);
    box->setEnabled(cell->enabled != 0);
    box->setMaxLength(std::max(1, cell->textLimit));
    box->setText(text);
    box->selectAll();
    box->show();
    box->setFocus();
    m_edit = box;
    m_editRow = row;
    m_editColumn = column;
}

void CXListCtrl::ShowButton(int row, int column)
{
    const XListCellData* cell = cellAt(row, column);
    if (!cell || !hasRecord(row))
        return;
    CXButton* button = CreateInPlaceButton(this, cell->buttonText, viewport());
    const QRect rect = cellRect(row, column);
    const int width = cell->buttonText == u"..." ? 17 : 50;
    button->setGeometry(rect.right() + 1 - width, rect.top(), width, rect.height());
    button->setEnabled(cell->enabled != 0);
    button->show();
    button->setFocus();
    m_button = button;
    m_buttonRow = row;
    m_buttonColumn = column;
}

void CXListCtrl::CloseComboBox()
{
    if (m_combo)
        m_combo->postClose();
    m_combo = nullptr;
    m_dropped = false;
    m_comboRow = m_comboColumn = -1;
}

void CXListCtrl::CloseEditBox()
{
    if (m_edit) {
        m_edit->keepOpen = 1; // its focus loss must not post a second close
        m_edit->postClose();
    }
    m_edit = nullptr;
    m_editRow = m_editColumn = -1;
}

void CXListCtrl::CloseButton()
{
    if (m_button)
        m_button->postClose();
    m_button = nullptr;
    m_buttonRow = m_buttonColumn = -1;
}

void CXListCtrl::CloseInPlaceControls()
{
    CloseComboBox();
    CloseEditBox();
    CloseButton();
}

int CXListCtrl::IsComboDroppedAt(int row, int column) const
{
    return m_combo && row == m_comboRow && column == m_comboColumn ? int(m_dropped) : 0;
}

// ---------------------------------------------------------------- row states

bool CXListCtrl::IsRowSelected(int row) const
{
    return row >= 0 && row < int(m_selected.size()) && m_selected[size_t(row)];
}

int CXListCtrl::GetSelectedCount() const
{
    return int(std::count(m_selected.begin(), m_selected.end(), 1));
}

void CXListCtrl::setRowSelected(int row, bool selected)
{
    if (row < 0 || row >= int(m_selected.size()) || bool(m_selected[size_t(row)]) == selected)
        return;
    m_selected[size_t(row)] = selected ? 1 : 0;
    viewport()->update(QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row)));
    onItemStateChanged(row);
}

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
    const int step = IsRowSelected(m) ? 0 : 1;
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
    const bool upwards = m_lastMove.y() <= m_pressPoint.y();
    const int anchor = m_anchorRow;
    const int end = m_nTrackingItem;
    if (anchor < 0 || end < 0 || (upwards && end > anchor) || (!upwards && end < anchor)) {
        m_anchorRow = m_currentRow = -1;
        return;
    }
    int first = -1, lastRow = -1;
    const int dir = upwards ? -1 : 1;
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
        m_anchorRow = row;
        if (column != m_currentColumn)
            ClearCurrentCell();
        m_currentColumn = column;
        if (IsRowSelected(row) || IsRowFocused(row)) {
            setRowSelectedAndFocused(row, false);
            viewport()->update();
            return;
        }
        setRowSelectedAndFocused(row, true);
        m_currentRow = m_anchorRow = m_nTrackingItem = row;
        OpenCellEditor();
    } else if (mods & Qt::ShiftModifier) {
        if (column == m_currentColumn) {
            m_nTrackingItem = m_currentRow = ExtendSelection(row, m_nTrackingItem);
        } else {
            m_anchorRow = row;
            ClearSelection();
            m_currentColumn = column;
            setRowSelectedAndFocused(row, true);
            m_currentRow = m_nTrackingItem = row;
        }
        OpenCellEditor();
    } else {
        m_anchorRow = row;
        ClearSelection();
        if (hasRecord(row)) {
            platform::postMessage(m_deviceTree, xlist::WM_SELECTION_SYNC, xlist::kSyncPressed,
                                  cellAt(row, 0)->rowObjectId);
        }
        m_currentColumn = column;
        setRowSelectedAndFocused(row, true);
        m_currentRow = m_nTrackingItem = row;
        OpenCellEditor();
    }
    viewport()->update();
}

void CXListCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))
        return;
    const QPoint pos = event->position().toPoint();
    m_lastMove = pos;
    int column = -1;
    const int row = hitTest(pos, &column);
    if (row >= 0 && column >= 0) {
        const QRect client = viewport()->rect();
        if (m_captured) {
            const bool inTopBand = pos.y() < client.top() + m_rowHeight - 1;
            if (client.contains(pos) && !inTopBand) {
                m_autoScroll.stop();
            } else if ((inTopBand || pos.y() > client.bottom()) && pos != m_prevMove) {
                m_dragMoved = true;
                startAutoScroll(kAutoScrollFirstMs);
            }
        }
        if (row != m_nTrackingItem && pos != m_prevMove && m_captured) {
            if (!m_dragMoved)
                CloseInPlaceControls();
            m_dragMoved = true;
            m_nTrackingItem = ExtendSelection(row, m_nTrackingItem);
            if (m_nTrackingItem >= 0)
                scrollTo(m_model->index(m_nTrackingItem, 0));
            SyncTrackingRow(m_nTrackingItem);
        }
        m_prevMove = pos;
    }
    if (m_captured && row < 0) {
        // Dragged past the rows: keep scrolling while the button is held.
        const QRect client = viewport()->rect();
        if ((pos.y() < client.top() + m_rowHeight - 1 || pos.y() > client.bottom()) && pos != m_prevMove) {
            m_dragMoved = true;
            startAutoScroll(kAutoScrollFirstMs);
            m_prevMove = pos;
        }
    }
}

void CXListCtrl::startAutoScroll(int ms)
{
    m_autoScroll.start(ms);
}

void CXListCtrl::onAutoScroll()
{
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
    if (!NeedsVerticalScroll()) {
        event->accept();
        return;
    }
    QTableView::wheelEvent(event);
}

void CXListCtrl::scrollContentsBy(int dx, int dy)
{
    CloseInPlaceControls();
    m_gridLinesAllowed = false;
    QTableView::scrollContentsBy(dx, dy);
    m_gridLinesAllowed = true;
    viewport()->update();
}

// ---------------------------------------------------------------- header

int CXListCtrl::headerHandleAt(int x) const
{
    const QHeaderView* header = horizontalHeader();
    int visual = header->visualIndexAt(x);
    if (visual < 0)
        return -1;
    const int logical = header->logicalIndex(visual);
    const int start = header->sectionViewportPosition(logical);
    const int grip = header->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, header);
    const bool atLeft = x < start + grip;
    const bool atRight = start + header->sectionSize(logical) - grip < x;
    if (atLeft) {
        while (visual > -1) {
            const int l = header->logicalIndex(--visual);
            if (!header->isSectionHidden(l))
                break;
        }
    } else if (!atRight) {
        visual = -1;
    }
    return visual < 0 ? -1 : header->logicalIndex(visual);
}

bool CXListCtrl::OnHeaderBeginTrack(int column)
{
    const XListColumnInfo* info = GetColumnInfo(column);
    if (info && !info->shown)
        return false;
    m_trackingDivider = true;
    CloseInPlaceControls();
    return true;
}

void CXListCtrl::OnHeaderEndTrack(int)
{
    m_trackingDivider = false;
}

void CXListCtrl::OnHeaderDividerDblClick(int column)
{
    const XListColumnInfo* info = GetColumnInfo(column);
    if (info && info->shown)
        AutoSizeColumn(column);
}

bool CXListCtrl::IsColumnWidthGuarded(int column) const
{
    if (column < 0)
        return false;
    if (column == GetColumnCount() - 1) {
        const XListColumnInfo* info = GetColumnInfo(column);
        return info && info->shown;
    }
    const XListColumnInfo* next = GetColumnInfo(column + 1);
    return next && !next->shown;
}

void CXListCtrl::onSectionResized(int column, int, int newSize)
{
    if (!m_trackingDivider || newSize >= 20)
        return;
    if (column == 1 || (column < GetColumnCount() && IsColumnWidthGuarded(column)))
        QTimer::singleShot(0, this, [this, column] { setColumnWidth(column, 19); });
}

bool CXListCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != horizontalHeader()->viewport())
        return QTableView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        const int handle = headerHandleAt(me->position().toPoint().x());
        if (handle >= 0 && !OnHeaderBeginTrack(handle))
            return true; // a hidden column cannot be resized
        break;
    }
    case QEvent::MouseButtonRelease:
        if (m_trackingDivider) {
            OnHeaderEndTrack(-1);
            if (m_headerTipsEnabled)
                UpdateHeaderToolTips();
        }
        break;
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(event);
        const int handle = headerHandleAt(me->position().toPoint().x());
        if (handle >= 0) {
            OnHeaderDividerDblClick(handle);
            if (m_headerTipsEnabled)
                QTimer::singleShot(kHeaderTipDelayMs, this, [this] {
                UpdateHeaderToolTips();
                viewport()->repaint();
            });
        }
        return true; // no sorting, no resizing of our own
    }
    case QEvent::ToolTip: {
        auto* he = static_cast<QHelpEvent*>(event);
        const int column = horizontalHeader()->logicalIndexAt(he->pos());
        const QString tip = GetHeaderToolTip(column);
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(he->globalPos(), tip, horizontalHeader());
        return true;
    }
    default:
        break;
    }
    return QTableView::eventFilter(watched, event);
}

void CXListCtrl::UpdateHeaderToolTips()
{
    m_headerTips.assign(size_t(GetColumnCount()), QString());
    for (int i = 0; i < GetColumnCount(); ++i) {
        QString prefix;
        if (i == 1 || (i >= 14 && i <= 25))
            prefix = QStringLiteral("[Utility] ");
        else if (i >= 2 && i <= 13)
            prefix = QStringLiteral("[ZQ] ");
        else if (i >= 26 && i <= 34)
            prefix = QStringLiteral("[Receiver] ");
        else if (i >= 35 && i <= 46)
            prefix = QStringLiteral("[Transmitter] ");
        else if (i == 47)
            prefix = QStringLiteral("[Remote] ");
        m_headerTips[size_t(i)] = prefix + GetColumnName(i);
    }
}

int CXListCtrl::SetHeaderToolTip(int column, const QString* text)
{
    if (column < 0 || column >= GetColumnCount())
        return 0;
    if (m_headerTips.size() < size_t(GetColumnCount()))
        m_headerTips.resize(size_t(GetColumnCount()));
    m_headerTips[size_t(column)] = text ? *text : m_model->heading(column).left(80);
    return 1;
}

QString CXListCtrl::GetHeaderToolTip(int column) const
{
    return column >= 0 && column < int(m_headerTips.size()) ? m_headerTips[size_t(column)] : QString();
}

// ---------------------------------------------------------------- painting

void CXListCtrl::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    const QRect exposed = event->rect();
    const int rows = GetItemCount();
    const int columns = GetColumnCount();
    // Outside the rows and columns the list shows its window colour.
    {
        int right = -horizontalOffset();
        for (int c = 0; c < columns; ++c)
            right += columnWidth(c);
        const int bottom = rows > 0 ? rowViewportPosition(rows - 1) + rowHeight(rows - 1) : 0;
        QRegion outside(exposed);
        outside -= QRect(0, 0, std::max(0, right), std::max(0, bottom));
        for (const QRect& r : outside)
            p.fillRect(r, xlistColor(m_defaultBack));
    }
    if (rows > 0 && columns > 0) {
        int firstRow = QTableView::rowAt(exposed.top());
        int lastRow = QTableView::rowAt(exposed.bottom());
        if (firstRow < 0)
            firstRow = 0;
        if (lastRow < 0)
            lastRow = rows - 1;
        p.setFont(font());
        // Column edges once per paint; rows are all one height.
        std::vector<int> colLeft(size_t(columns), 0);
        std::vector<int> colWidth(size_t(columns), 0);
        for (int c = 0; c < columns; ++c) {
            colLeft[size_t(c)] = columnViewportPosition(c);
            colWidth[size_t(c)] = columnWidth(c);
        }
        if (columns > 1)
            colWidth[0] = colLeft[1] - colLeft[0];
        const int rowH = m_rowHeight;
        const int top0 = rowViewportPosition(firstRow);
        struct PendingText {
            int column;
            QRect rect;
            COLORREF color;
        };
        std::vector<PendingText> texts;
        texts.reserve(size_t(columns));
        QRect run;
        COLORREF runColor = 0;
        bool runActive = false;
        auto flushRun = [&] {
            if (runActive)
                p.fillRect(run, xlistColor(runColor));
            runActive = false;
        };
        for (int r = firstRow; r <= lastRow; ++r) {
            const XListRow* row = rowData(r);
            if (!row || row->cells.empty())
                continue;
            const COLORREF grayText = m_grayText;
            const bool rowEnabled = row->cells[0].enabled != 0;
            const int top = top0 + (r - firstRow) * rowH;
            for (int c = 0; c < columns && c < int(row->cells.size()); ++c) {
                if (colWidth[size_t(c)] <= 0)
                    continue;
                const QRect rect(colLeft[size_t(c)], top, colWidth[size_t(c)], rowH);
                if (!rect.intersects(exposed) && !(c == 0 && r == xlist::kMaxPropertyRows - 1))
                    continue;
                const XListCellData& cell = row->cells[size_t(c)];
                const COLORREF textColor = rowEnabled ? cell.textColor : grayText;
                if (!m_bandedPaint || c == 0) {
                    paintCell(p, r, c, rect, textColor, cell.backColor);
                    continue;
                }
                // Backgrounds of neighbouring cells in one colour are filled as one run.
                QRect area = rect;
                if (m_gridLines)
                    area.setBottom(area.bottom() - 1);
                const std::optional<COLORREF> back = cellBackground(r, c, cell.backColor);
                if (!back || (runActive && (*back != runColor || area.left() != run.right() + 1))) {
                    flushRun();
                }
                if (back) {
                    if (!runActive) {
                        run = area;
                        runColor = *back;
                        runActive = true;
                    } else {
                        run.setRight(area.right());
                    }
                }
                texts.push_back({c, area, textColor});
            }
            flushRun();
            for (const PendingText& t : texts)
                drawCellTextPart(p, r, t.column, t.rect, t.color);
            texts.clear();
        }
    }
    if (m_gridLines && m_gridLinesAllowed)
        DrawGridLines(p);
}

void CXListCtrl::paintCell(QPainter& p, int row, int column, QRect rect, COLORREF text, COLORREF back)
{
    if (m_gridLines)
        rect.setBottom(rect.bottom() - 1);
    DrawCell(p, row, column, rect, text, back);
}

void CXListCtrl::DrawCell(QPainter& p, int row, int column, const QRect& rect, COLORREF text, COLORREF back)
{
    const XListRow* data = rowData(row);
    if (!data)
        return;
    const bool selected = IsRowSelected(row);
    const bool withRecord = hasRecord(row);
    const bool number = m_displayFlags & kShowNumber;
    const bool label = m_displayFlags & kShowLabel;
    const QColor backColor = xlistColor(back);
    const QColor labelColor = xlistColor(m_labelBack);

    auto fillUnselected = [&](bool withBand) {
        if (!m_propertyListMode || column != 0) {
            p.fillRect(rect, backColor);
            return;
        }
        QRect band;
        if (withBand && row == xlist::kMaxPropertyRows - 1) {
            band = QRect(rect.left(), rect.bottom() + 1, rect.width(), m_rowHeight);
            p.fillRect(band, backColor);
        }
        if (number && label) {
            const QRect numberArea(rect.left(), rect.top(), kNumberArea, rect.height());
            p.fillRect(numberArea, backColor);
            p.fillRect(QRect(rect.left() + kNumberArea, rect.top(), rect.width() - kNumberArea, rect.height()),
                       labelColor);
            if (band.isValid())
                p.fillRect(QRect(band.left() + kNumberArea, band.top(), band.width() - kNumberArea, band.height()),
                           labelColor);
        } else if (label) {
            p.fillRect(rect, labelColor);
            if (band.isValid())
                p.fillRect(band, labelColor);
        } else {
            p.fillRect(rect, backColor);
        }
    };

    if (!selected) {
        fillUnselected(true);
    } else if (m_cellSelectionMode) {
        if (column == m_currentColumn && withRecord)
            p.fillRect(rect, xlistColor(m_selectionBack));
        else
            fillUnselected(false);
    } else if (withRecord) {
        p.fillRect(rect, xlistColor(m_selectionBack));
    }

    drawCellTextPart(p, row, column, rect, text);
}

std::optional<COLORREF> CXListCtrl::cellBackground(int row, int column, COLORREF back) const
{
    // Columns other than 0, as DrawCell fills them.
    if (!IsRowSelected(row))
        return back;
    const bool withRecord = hasRecord(row);
    if (m_cellSelectionMode)
        return column == m_currentColumn && withRecord ? m_selectionBack : back;
    if (withRecord)
        return m_selectionBack;
    return std::nullopt;
}

void CXListCtrl::drawCellTextPart(QPainter& p, int row, int column, const QRect& rect, COLORREF text)
{
    const XListRow* data = rowData(row);
    if (!data)
        return;
    if (column != 0 && column < data->texts.size()) {
        // The common case, without looking the text up by value: the stored
        // text is laid out again only when it was replaced.
        const QString& stored = data->texts[column];
        if (stored.isEmpty())
            return;
        if (data->shown.size() < size_t(data->texts.size()))
            data->shown.resize(size_t(data->texts.size()));
        XListShownText& slot = data->shown[size_t(column)];
        if (!slot.source.isSharedWith(stored) || slot.laidOut.text().isEmpty()) {
            slot.source = stored;
            slot.laidOut = QStaticText(RemoveAmpersandPrefixes(stored));
            slot.laidOut.setTextFormat(Qt::PlainText);
            slot.laidOut.prepare(QTransform(), p.font());
        }
        const QRect textRect = rect.adjusted(2, 4, -2, -3);
        p.setPen(xlistColor(text));
        const bool right = m_model->alignment(column) & (Qt::AlignRight | Qt::AlignHCenter);
        drawLaidOut(p, right ? textRect : textRect.adjusted(4, 0, 0, 0), right ? Qt::AlignRight : Qt::AlignLeft,
                    slot.laidOut);
        return;
    }
    const bool number = m_displayFlags & kShowNumber;
    const bool label = m_displayFlags & kShowLabel;
    QString shown = RemoveAmpersandPrefixes(data->texts.value(column));
    if (column == 0 && !number && !label)
        shown.clear();
    if (shown.isEmpty())
        return;
    const QRect textRect = rect.adjusted(2, 4, -2, -3);
    p.setPen(xlistColor(text));
    if (column != 0) {
        const Qt::Alignment align = m_model->alignment(column);
        if (align & (Qt::AlignRight | Qt::AlignHCenter))
            drawCellText(p, textRect, Qt::AlignRight, shown);
        else
            drawCellText(p, textRect.adjusted(4, 0, 0, 0), Qt::AlignLeft, shown);
        return;
    }
    if (!label) {
        drawCellText(p, textRect, Qt::AlignHCenter, shown);
        return;
    }
    const int space = int(shown.indexOf(u' '));
    const QString numberPart = space < 0 ? shown : shown.left(space);
    if (number)
        drawCellText(p, QRect(textRect.left(), textRect.top(), 23, textRect.height()), Qt::AlignHCenter, numberPart);
    const int length = int(shown.size());
    if (space > 0 && length > 2 && length - space != 7) {
        const QString labelPart = shown.right(std::max(0, length - space - 7)).trimmed();
        const int left = textRect.left() + (number ? 30 : 4);
        drawCellText(p, QRect(left, textRect.top(), textRect.right() - left + 1, textRect.height()), Qt::AlignLeft,
                     labelPart);
    }
}

qreal CXListCtrl::drawCellText(QPainter& p, const QRect& rect, Qt::Alignment align, const QString& text)
{
    if (text.isEmpty() || rect.width() <= 0)
        return 0;
    auto it = m_textCache.find(text);
    if (it == m_textCache.end()) {
        if (m_textCache.size() > 8192)
            m_textCache.clear();
        QStaticText laidOut(text);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.prepare(QTransform(), p.font());
        it = m_textCache.insert(text, laidOut);
    }
    return drawLaidOut(p, rect, align, *it);
}

qreal CXListCtrl::drawLaidOut(QPainter& p, const QRect& rect, Qt::Alignment align, const QStaticText& laidOut)
{
    if (rect.width() <= 0)
        return 0;
    const QSizeF size = laidOut.size();
    qreal x = rect.left();
    if (align & Qt::AlignRight)
        x = rect.right() + 1 - size.width();
    else if (align & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - size.width()) / 2;
    const qreal y = rect.top() + (rect.height() - size.height()) / 2;
    const bool clip = size.width() > rect.width() || size.height() > rect.height();
    if (clip) {
        p.save();
        p.setClipRect(rect, Qt::IntersectClip);
    }
    p.drawStaticText(QPointF(x, y), laidOut);
    if (clip)
        p.restore();
    return size.width();
}

void CXListCtrl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        m_textCache.clear();
    }
    QTableView::changeEvent(event);
}

void CXListCtrl::DrawGridLines(QPainter& p)
{
    p.setPen(QPen(xlistColor(m_labelBack), 1));
    const QRect client = viewport()->rect();
    int x = -horizontalOffset();
    int first = 0;
    if (m_propertyListMode && GetColumnCount() > 0) {
        x += columnWidth(0);
        first = 1;
    }
    for (int c = first; c < GetColumnCount(); ++c) {
        x += columnWidth(c);
        if (x >= client.right())
            break;
        p.drawLine(x - 1, 0, x - 1, client.bottom());
    }
    if (m_rowHeight <= 0)
        return;
    const int perPage = client.height() / m_rowHeight;
    int y = m_rowHeight - 1;
    for (int i = 0; i < perPage; ++i, y += m_rowHeight)
        p.drawLine(0, y, client.right(), y);
}

// ---------------------------------------------------------------- commits

bool CXListCtrl::ValidateSpinText(const QString& text, int column)
{
    QString name;
    if (column == 32)
        name = QStringLiteral("UNBAL Out ATT");
    else if (column == 40)
        name = QStringLiteral("ATT");
    else if (column == 41)
        name = QStringLiteral("LCF");
    else
        return true;
    const QString caption = name + QStringLiteral(" input");
    const bool lcf = column == 41;
    if (text.isEmpty()) {
        showCheckMessage(
                         name + (lcf ? QStringLiteral(" input value Error.\nThe input value is null. Please specify a value to OFF or number only.")
                                     : QStringLiteral(" input value Error.\nThe input value is null. Please specify a value to number only")),
                         caption);
        return false;
    }
    if (digitsOnly(text) || (lcf && text == u"OFF"))
        return true;
    showCheckMessage(
                     name + QStringLiteral(" input value Error.\n%1 is not a valid entry. Please specify a value to ").arg(text)
                         + (lcf ? QStringLiteral("OFF or number only.") : QStringLiteral("number only.")),
                     caption);
    return false;
}

int CXListCtrl::OnEditBoxChange(int /*key*/)
{
    if (!m_edit || GetSelectedCount() < 1 || !cellAt(m_editRow, 0))
        return 0;
    const int editRow = m_editRow;
    const int editColumn = m_editColumn;
    const QPointer<CXEditBox> reporting = m_edit;
    const QString text = m_edit->text();
    XListCellData* editCell = cellAt(editRow, editColumn);
    if (!editCell)
        return 0;

    if (GetSelectedCount() == 1) {
        CellChangeRequest request;
        request.row = editRow;
        request.column = editColumn;
        request.text = text;
        if (editColumn == 32 || editColumn == 40) {
            request.kind = 4;
            if (ValidateSpinText(text, editColumn)) {
                int v = RoundToStep(typedValue(text), std::max(1, editCell->spinStep));
                v = std::clamp(v, editCell->spinMin, std::max(editCell->spinMin, editCell->spinMax));
                const QString shown = QString::number(v) + editCell->unit;
                SetItemText(editRow, editColumn, shown);
                request.text = shown;
                request.value = v;
                editCell->spinValue = v;
                notifyCell(xlist::WM_XLISTCTRL_SPIN_CHANGE, request, platform::LParam(handle()));
            }
        } else if (editColumn == 41) {
            request.kind = 4;
            if (ValidateSpinText(text, editColumn)) {
                const int hi = std::max(editCell->spinMin, editCell->spinMax);
                int i = LcfValueToIndex(typedValue(text), editCell->spinMax, editCell->lcfTable);
                i = std::clamp(i, editCell->spinMin, hi);
                const int e = lcfEntry(editCell->lcfTable, i);
                const QString shown = lcfText(e, editCell->unit);
                SetItemText(editRow, editColumn, shown);
                request.text = shown;
                request.value = e;
                for (int k = editCell->spinMin; k <= hi; ++k)
                    if (lcfEntry(editCell->lcfTable, k) == e)
                        editCell->spinValue = k;
                notifyCell(xlist::WM_XLISTCTRL_SPIN_CHANGE, request, platform::LParam(handle()));
            }
        } else {
            request.kind = 1;
            SetItemText(editRow, editColumn, text);
            notifyCell(xlist::WM_XLISTCTRL_EDITBOX_CHANGE, request, 0);
        }
    } else {
        GroupControlRequest group;
        group.rowCount = GetSelectedCount();
        group.column = m_currentColumn;
        int taken = 0;
        int skipped = 0;
        auto qualifies = [this](int r) {
            return IsRowSelected(r) && hasRecord(r) && IsCellEnabled(r, m_currentColumn);
        };
        if (editCell->unit == u"dB" || editCell->unit == u"Hz") {
            if (ValidateSpinText(text, editColumn)) {
                const int typed = typedValue(text);
                QString lastShown;
                for (int r = 0; r < GetItemCount(); ++r) {
                    if (!IsRowSelected(r))
                        continue;
                    XListCellData* cell = cellAt(r, editColumn);
                    if (!qualifies(r) || !cell || taken >= kMaxChannelRows) {
                        ++skipped;
                        continue;
                    }
                    group.rows[taken++] = r;
                    group.unit = knownUnit(cell->unit);
                    const int hi = std::max(cell->spinMin, cell->spinMax);
                    if (editColumn == 32 || editColumn == 40) {
                        // Each row's own range (also for ATT, which may differ per transmitter).
                        int v = RoundToStep(typed, std::max(1, cell->spinStep));
                        v = std::clamp(v, cell->spinMin, hi);
                        group.value = v < 1 ? 0 : v;
                        lastShown = QString::number(v) + cell->unit;
                        SetItemText(r, editColumn, lastShown);
                        cell->spinValue = group.value;
                    } else if (editColumn == 41) {
                        int i = LcfValueToIndex(typed, cell->spinMax, cell->lcfTable);
                        i = std::clamp(i, cell->spinMin, hi);
                        const int e = lcfEntry(cell->lcfTable, i);
                        lastShown = lcfText(e, cell->unit);
                        SetItemText(r, editColumn, lastShown);
                        group.value = e;
                        group.secondValue = e * 5;
                        cell->spinValue = i;
                    }
                }
                group.text = lastShown;
                group.rowCount -= skipped;
                group.kind = 4;
                notifyGroup(xlist::WM_XLISTCTRL_SPIN_CHANGE_MULTI, group, platform::LParam(handle()));
            }
        } else {
            for (int r = 0; r < GetItemCount(); ++r) {
                if (!IsRowSelected(r))
                    continue;
                if (!qualifies(r) || taken >= kMaxChannelRows) {
                    ++skipped;
                    continue;
                }
                group.rows[taken++] = r;
            }
            group.text = text;
            group.rowCount -= skipped;
            group.kind = 1;
            notifyGroup(xlist::WM_XLISTCTRL_EDITBOX_CHANGE_MULTI, group, 0);
        }
    }
    InvalidateCell(editRow, editColumn);
    // The owner may have opened another editor meanwhile: that one stays.
    if (m_edit == reporting)
        CloseEditBox();
    return 0;
}

int CXListCtrl::OnComboBoxChange(int key)
{
    if (!m_combo || GetSelectedCount() < 1 || m_combo->currentIndex() < 0)
        return 0;
    const int index = m_combo->currentIndex();
    const QString text = m_combo->itemText(index);
    if (text.isEmpty())
        return 0;
    const int comboRow = m_comboRow;
    const int comboColumn = m_comboColumn;
    const QPointer<CXComboBox> reporting = m_combo;
    const XListCellData* cell = cellAt(comboRow, comboColumn);
    if (!cell)
        return 0;
    const int mode = cell->valueMode;
    const qint64 value = mode == 0 ? m_combo->itemData(index).toLongLong() : 0;
    ValueRecord record;
    const ValueRecord* recordPtr = nullptr;
    if (mode == 1 && index < int(cell->valueRecords.size())) {
        record = cell->valueRecords[size_t(index)];
        recordPtr = &record;
    }
    if (key == 9)
        MoveToNextEditableCell(comboRow, comboColumn);
    if (GetSelectedCount() == 1 && m_anchorRow != m_currentRow)
        ReselectAnchorRange(comboRow);
    const bool report = mode == 0 || mode == 1;
    if (GetSelectedCount() == 1) {
        CellChangeRequest request;
        request.kind = 2;
        request.row = comboRow;
        request.column = comboColumn;
        request.text = text;
        if (report)
            notifyCell(xlist::WM_XLISTCTRL_COMBOBOX_CHANGE, request, value, recordPtr);
    } else {
        GroupControlRequest group;
        group.kind = 2;
        group.column = m_currentColumn;
        group.firstRow = comboRow;
        group.text = text;
        group.rowCount = GetSelectedCount();
        int taken = 0;
        for (int r = 0; r < GetItemCount(); ++r) {
            if (!IsRowSelected(r))
                continue;
            if (!hasRecord(r) || !IsCellEnabled(r, m_currentColumn) || taken >= kMaxChannelRows) {
                --group.rowCount;
                continue;
            }
            group.rows[taken++] = r;
        }
        if (report)
            notifyGroup(xlist::WM_XLISTCTRL_COMBOBOX_CHANGE_MULTI, group, value, recordPtr);
    }
    if (m_combo == reporting) {
        m_dropped = false;
        m_combo = nullptr;
        m_comboRow = m_comboColumn = -1;
    }
    return 0;
}

int CXListCtrl::OnComboBoxDropDown()
{
    m_dropped = true;
    return 0;
}

int CXListCtrl::OnComboBoxCloseUp()
{
    m_dropped = false;
    const XListCellData* cell = cellAt(m_comboRow, m_comboColumn);
    if (!m_combo || !cell || cell->valueMode != 0)
        return 0;
    CellChangeRequest request;
    request.kind = 2;
    request.row = m_comboRow;
    request.column = m_comboColumn;
    notifyCell(xlist::WM_XLISTCTRL_COMBOBOX_CLOSEUP, request, cellAt(m_comboRow, 0)->rowObjectId, nullptr,
               GetRowObject(m_comboRow));
    return 0;
}

int CXListCtrl::OnButtonClicked()
{
    if (!m_button || GetSelectedCount() < 1)
        return 0;
    const int row = m_buttonRow;
    const int column = m_buttonColumn;
    const QPointer<CXButton> reporting = m_button;
    const QString text = GetCellText(row, column);
    if (text.isEmpty()) {
        CloseButton();
        return 0;
    }
    InvalidateCell(row, column);
    if (GetSelectedCount() == 1) {
        CellChangeRequest request;
        request.kind = 3;
        request.row = row;
        request.column = column;
        request.text = text;
        notifyCell(xlist::WM_XLISTCTRL_BUTTON_CLICKED, request, 0);
    } else {
        GroupControlRequest group;
        group.kind = 3;
        group.column = m_currentColumn;
        group.text = text;
        group.rowCount = GetSelectedCount();
        int taken = 0;
        for (int r = 0; r < GetItemCount(); ++r) {
            if (!IsRowSelected(r))
                continue;
            if (!hasRecord(r) || !IsCellEnabled(r, m_currentColumn) || GetCellText(r, m_currentColumn).isEmpty()
                || taken >= kMaxChannelRows) {
                --group.rowCount;
                continue;
            }
            group.rows[taken++] = r;
        }
        notifyGroup(xlist::WM_XLISTCTRL_BUTTON_CLICKED_MULTI, group, 0);
    }
    if (m_button == reporting) {
        m_button = nullptr;
        m_buttonRow = m_buttonColumn = -1;
    }
    return 0;
}

int CXListCtrl::OnSpinBoxChanging(int v, int /*delta*/)
{
    if (!m_edit || GetSelectedCount() < 1)
        return 0;
    XListCellData* editCell = cellAt(m_editRow, m_editColumn);
    if (!editCell)
        return 0;
    editCell->spinValue = v;
    const QString unit = editCell->unit;
    if (GetSelectedCount() == 1) {
        CellChangeRequest request;
        request.kind = 4;
        request.row = m_editRow;
        request.column = m_editColumn;
        if (unit == u"dB") {
            request.text = QString::number(v) + unit;
            request.value = v;
        } else if (unit == u"Hz") {
            const int e = lcfEntry(editCell->lcfTable, v);
            request.text = lcfText(e, unit);
            request.value = e;
        } else {
            return 0;
        }
        notifyCell(xlist::WM_XLISTCTRL_SPIN_CHANGE, request, platform::LParam(handle()));
        return 0;
    }
    GroupControlRequest group;
    group.column = m_currentColumn;
    group.rowCount = GetSelectedCount();
    int taken = 0;
    QString lastText;
    for (int r = 0; r < GetItemCount(); ++r) {
        if (!IsRowSelected(r))
            continue;
        XListCellData* cell = cellAt(r, m_editColumn);
        if (!hasRecord(r) || !IsCellEnabled(r, m_currentColumn) || !cell || taken >= kMaxChannelRows) {
            --group.rowCount;
            continue;
        }
        group.rows[taken++] = r;
        group.unit = knownUnit(unit);
        if (unit == u"dB") {
            // Limited to this row's own range as well: ranges differ per transmitter.
            const int value = std::clamp(std::max(v, 0), cell->spinMin, std::max(cell->spinMin, cell->spinMax));
            group.value = value;
            cell->spinValue = value;
            lastText = QString::number(value) + unit;
        } else if (unit == u"Hz") {
            // Each row with its own range and its own low-cut table.
            const int own = std::clamp(v, cell->spinMin, std::max(cell->spinMin, cell->spinMax));
            const int e = lcfEntry(cell->lcfTable, own);
            cell->spinValue = own;
            group.value = e;
            group.secondValue = e * 5;
            lastText = lcfText(e, unit);
        }
    }
    if (m_edit)
        m_edit->setEnabled(false);
    group.text = lastText;
    group.kind = 4;
    notifyGroup(xlist::WM_XLISTCTRL_SPIN_CHANGE_MULTI, group, platform::LParam(handle()));
    if (m_edit)
        m_edit->setEnabled(true);
    return 0;
}

void CXListCtrl::MoveToNextEditableCell(int row, int column)
{
    const int columns = GetColumnCount();
    for (int r = row, c = column + 1; r < GetItemCount(); ++r, c = 0) {
        for (; c < columns; ++c) {
            const XListCellData* cell = cellAt(r, c);
            if (cell && (cell->edit || cell->dropDown)) {
                const QPoint centre = cellRect(r, c).center();
                QTimer::singleShot(0, this, [this, centre] {
                    QMouseEvent release(QEvent::MouseButtonRelease, centre, mapToGlobal(centre), Qt::LeftButton,
                                        Qt::LeftButton, Qt::NoModifier);
                    mouseReleaseEvent(&release);
                });
                return;
            }
        }
    }
}

// ---------------------------------------------------------------- messages

platform::Handle CXListCtrl::NotifyWindow() const
{
    if (m_notifyWindow != platform::kNoHandle)
        return m_notifyWindow;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* target = dynamic_cast<platform::MessageTarget*>(w))
            return target->handle();
    return platform::kNoHandle;
}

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

platform::Result CXListCtrl::notifyCell(xlist::Msg which, const CellChangeRequest& request, platform::LParam lParam,
                                        const ValueRecord* record, void* rowRecord)
{
    auto notice = std::make_unique<XListCellNotice>();
    notice->request = request;
    if (record)
        notice->valueRecord = *record;
    notice->rowRecord = rowRecord;
    platform::Message m(xlist::message(which), 0, lParam, std::move(notice));
    return platform::sendMessage(NotifyWindow(), m);
}

platform::Result CXListCtrl::notifyGroup(xlist::Msg which, const GroupControlRequest& request,
                                         platform::LParam lParam, const ValueRecord* record)
{
    auto notice = std::make_unique<XListGroupNotice>();
    notice->request = request;
    if (record)
        notice->valueRecord = *record;
    platform::Message m(xlist::message(which), 0, lParam, std::move(notice));
    return platform::sendMessage(NotifyWindow(), m);
}

platform::Result CXListCtrl::onMessage(platform::Message& m)
{
    using namespace xlist;
    if (m.id == message(WM_XEDITBOX_CHANGE))
        return OnEditBoxChange(int(m.wParam));
    if (m.id == message(WM_XCOMBOBOX_CHANGE))
        return OnComboBoxChange(int(m.wParam));
    if (m.id == message(WM_XCOMBOBOX_DROPDOWN))
        return OnComboBoxDropDown();
    if (m.id == message(WM_XCOMBOBOX_CLOSEUP))
        return OnComboBoxCloseUp();
    if (m.id == message(WM_XBUTTON_CLICKED))
        return OnButtonClicked();
    if (m.id == message(WM_XSPINBOX_CHANGING))
        return OnSpinBoxChanging(int(m.wParam), int(m.lParam));
    return platform::MessageTarget::onMessage(m);
}
