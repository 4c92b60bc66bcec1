/*
 * Runs a three-column report list in which entries and blank filler rows share one set of tree
 * items. Reading or writing a row index out of range gives empty text or does nothing. The list
 * does not sort itself: a caller asks clickedSort what a header click means and then calls
 * sortRows, which drops blank rows, orders the rest and tops up the fillers. The number of fillers
 * follows from the row height and the widget's own size, so applyWidth adjusts them too.
 */
#include "status/EventListCtrl.h"

#include "controls/SortHeaderView.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

namespace {

constexpr int kColumnWidths[] = {150, 220, 399};
// The first two columns, 150 + 220; with Event's 399 they make the 769 above which the wide layout
// begins.
constexpr int kNarrowColumnsWidth = 370;
const QColor kText(215, 215, 215);
const QColor kEvenRow(48, 48, 48);
const QColor kOddRow(59, 59, 59);

} // namespace

EventListCtrl::EventListCtrl(int id, int freeColumn, QWidget* parent)
    : QTreeWidget(parent), m_freeColumn(freeColumn), m_header(new SortHeaderView(Qt::Horizontal, this))
{
    setObjectName(QString::number(id));
    setHeader(m_header);
    setColumnCount(3);
    setHeaderLabels({QStringLiteral("Date Time"), QStringLiteral("Device"), QStringLiteral("Event")});
    for (int c = 0; c < 3; ++c)
        setColumnWidth(c, kColumnWidths[c]);
    m_header->setStretchLastSection(false);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Qt's own sorting would move a row as soon as its text is set, and row indexes held by
    // callers would go wrong.
    setSortingEnabled(false);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(14);
    f.setWeight(QFont::Normal);
    setFont(f);
    // Row colours follow the row index, whatever was inserted or deleted.
    setAlternatingRowColors(true);
    QPalette p = palette();
    p.setColor(QPalette::Base, kEvenRow);
    p.setColor(QPalette::AlternateBase, kOddRow);
    p.setColor(QPalette::Text, kText);
    setPalette(p);
    setSortState(0, true);
}

QString EventListCtrl::text(int row, int column) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(column) : QString();
}

void EventListCtrl::setText(int row, int column, const QString& text)
{
    if (QTreeWidgetItem* item = topLevelItem(row))
        item->setText(column, text);
}

void EventListCtrl::setContinuation(int row, bool continuation)
{
    // The mark is kept on the item itself, so it moves with the row and goes when the row is
    // deleted.
    if (QTreeWidgetItem* item = topLevelItem(row))
        item->setData(0, Qt::UserRole, continuation);
}

bool EventListCtrl::isContinuation(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item && item->data(0, Qt::UserRole).toBool();
}

void EventListCtrl::insertRow(int row, const QStringList& texts)
{
    auto* item = new QTreeWidgetItem(texts);
    insertTopLevelItem(std::clamp(row, 0, rowCount()), item);
}

void EventListCtrl::deleteRow(int row)
{
    delete takeTopLevelItem(row);
}

void EventListCtrl::deleteAllRows()
{
    clear();
}

int EventListCtrl::firstFreeRow() const
{
    for (int r = 0, n = rowCount(); r < n; ++r)
        if (isFreeRow(r))
            return r;
    return -1;
}

int EventListCtrl::findRow(const QString& device, const QString& event) const
{
    for (int r = 0, n = rowCount(); r < n; ++r) {
        const QTreeWidgetItem* item = topLevelItem(r);
        if (item->text(Event) == event && item->text(Device) == device)
            return r;
    }
    return -1;
}

int EventListCtrl::deleteRows(const QString& device, const QString& event)
{
    int removed = 0;
    // Bottom up, so that a deletion does not shift the rows still to be looked at.
    for (int r = rowCount() - 1; r >= 0; --r) {
        const QTreeWidgetItem* item = topLevelItem(r);
        if (item->text(Event) == event && item->text(Device) == device) {
            deleteRow(r);
            ++removed;
        }
    }
    return removed;
}

int EventListCtrl::visibleRowCount() const
{
    int height = 0;
    if (rowCount() > 0)
        height = rowHeight(indexFromItem(topLevelItem(0)));
    if (height <= 0)
        height = fontMetrics().height() + 4;
    // From the list's own height: a hidden list's viewport is not laid out yet.
    int client = this->height() - 2 * frameWidth() - header()->sizeHint().height();
    if (header()->length() > this->width() - 2 * frameWidth())
        client -= horizontalScrollBar()->sizeHint().height();
    // A row that fits only in part is not counted: 310 pixels at 20 a row give 15.
    return std::max(1, client / height);
}

void EventListCtrl::appendFillerRows()
{
    // The first row gives visibleRowCount a real row height to measure instead of the font's
    // estimate.
    if (rowCount() == 0)
        insertRow(0, {});
    const int visible = visibleRowCount();
    while (rowCount() < visible)
        insertRow(rowCount(), {});
}

void EventListCtrl::fitFillerRows()
{
    appendFillerRows();
    const int visible = visibleRowCount();
    // Stops at the lowest row that has text in the free column, so entries beyond the visible
    // height stay.
    for (int r = rowCount() - 1; r >= visible && isFreeRow(r); --r)
        deleteRow(r);
    viewport()->update();
}

void EventListCtrl::setSortState(int column, bool ascending)
{
    m_sortColumn = column;
    m_ascending = ascending;
    m_header->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

std::pair<int, bool> EventListCtrl::clickedSort(int column) const
{
    // From column 0 ascending, a click on 0 gives descending; a click on 2 sorts by 2, still
    // ascending.
    return {column, column == m_sortColumn ? !m_ascending : m_ascending};
}

void EventListCtrl::sortRows(int column, bool ascending, bool appendFillers)
{
    setSortState(column, ascending);
    setUpdatesEnabled(false);
    QList<QTreeWidgetItem*> rows = invisibleRootItem()->takeChildren();
    const auto blank = std::stable_partition(rows.begin(), rows.end(),
                                             [column](const QTreeWidgetItem* i) { return !i->text(column).isEmpty(); });
    // takeChildren handed the items over, so the blank ones must be deleted here before their
    // pointers are erased.
    for (auto it = blank; it != rows.end(); ++it)
        delete *it;
    rows.erase(blank, rows.end());
    // Descending swaps the operands instead of reversing the result, so rows with equal text keep
    // their order either way.
    std::stable_sort(rows.begin(), rows.end(), [column, ascending](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return ascending ? a->text(column) < b->text(column) : b->text(column) < a->text(column);
    });
    addTopLevelItems(rows);
    if (appendFillers)
        appendFillerRows();
    setUpdatesEnabled(true);
}

void EventListCtrl::applyWidth(int width)
{
    // A width of 1000 gives Event 630; at 769 or less the column is left as it is.
    if (width > kWideLayoutWidth)
        setColumnWidth(Event, width - kNarrowColumnsWidth);
    fitFillerRows();
    m_header->viewport()->update();
}

void EventListCtrl::focusInEvent(QFocusEvent* event)
{
    QTreeWidget::focusInEvent(event);
    emit focusEntered();
}

void EventListCtrl::focusOutEvent(QFocusEvent* event)
{
    QTreeWidget::focusOutEvent(event);
    viewport()->update();
}

void EventListCtrl::mousePressEvent(QMouseEvent* event)
{
    // A right click moves the selection mark to the clicked row.
    if (event->button() == Qt::RightButton) {
        if (QTreeWidgetItem* item = itemAt(event->position().toPoint()))
            setCurrentItem(item);
        // The base class does not see a right press; on empty space the current row stays.
        return;
    }
    QTreeWidget::mousePressEvent(event);
}
