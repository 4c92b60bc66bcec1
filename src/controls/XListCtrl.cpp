// The grid control: rows and columns, geometry, row selection and the reports
// to the other panes; it wires the classes that hold its records, paint it and
// run its header, editors, commits and mouse selection.
#include "controls/XListCtrl.h"
#include "controls/XListButton.h"
#include "controls/XListComboBox.h"
#include "controls/XListEditBox.h"
#include "controls/XListHeaderView.h"
#include "controls/XListHelpers.h"
#include "controls/XListSpinValues.h"
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>

CXListCtrl::CXListCtrl(bool withToolTip, QWidget* parent)
    : QTableView(parent), XListCellStore(new XListModel(this)), m_withToolTip(withToolTip)
{
    xlist::RegisterMessages();
    setModel(m_model);
    // Qt's own selection and cell editing are switched off because the grid keeps its own
    // selection and places its own editors over the cells.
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
    setHorizontalHeader(new XListHeaderView(this));
    // With no minimum a column can shrink to nothing; onSectionResized() puts back the columns
    // that must not.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    // Header events pass through eventFilter() first, which lets m_header take them before Qt
    // does.
    horizontalHeader()->viewport()->installEventFilter(this);
    // Qt no longer clears the background, so painting must cover the whole exposed area or old
    // pixels remain.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    // Move events are wanted even while no button is held.
    viewport()->setMouseTracking(true);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int c, int o, int n) { onSectionResized(c, o, n); });
}

CXListCtrl::~CXListCtrl()
{
    // Auto-scrolling and the editors are ended in the destructor body, while the members they work
    // with still exist.
    closeHandle();
    m_drag.stopAutoScroll();
    DestroyAllInPlaceEditors();
}

// ---------------------------------------------------------------- rows, columns

int CXListCtrl::InsertColumn(int index, const QString& heading, Qt::Alignment format, int width)
{
    // The model decides the final index, so the width is set on the index it returns.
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
    // At least one column is required, because the row's colours are stored in its first cell.
    if (GetColumnCount() < 1 || index < 0)
        return -1;
    // Open editors remember row numbers, which shift when a row is added.
    CloseInPlaceControls();
    const int row = m_model->insertRowAt(index, text);
    XListRow* r = rowData(row);
    // Each new row gets one cell per existing column, so the cell in column 0 can be written right
    // away.
    r->cells.assign(size_t(GetColumnCount()), XListCellData{});
    r->cells[0].textColor = textColor;
    r->cells[0].backColor = backColor;
    // The selection is adjusted after the model, so that its row numbers match the new order.
    m_selection.rowInserted(row);
    return row;
}

bool CXListCtrl::DeleteItem(int row)
{
    // A row that doesn't exist changes nothing, and open editors stay open.
    if (!rowData(row))
        return false;
    CloseInPlaceControls();
    m_model->removeRowAt(row);
    m_selection.rowRemoved(row);
    return true;
}

bool CXListCtrl::DeleteAllItems()
{
    CloseInPlaceControls();
    m_model->removeAllRows();
    m_selection.clear();
    return true;
}

int CXListCtrl::ResetRow(int row)
{
    const XListCellData* first = cellAt(row, 0);
    if (!first)
        return 0;
    // The colours are copied first because `first` points into the row that DeleteItem() removes.
    // The new row at the same index keeps these two colours and nothing else of the old one.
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
        // Resetting a row puts a new one at the same index, so the row count and the loop stay
        // valid.
        if (first && first->plainRow == 0)
            ResetRow(r);
    }
    return 1;
}

// ---------------------------------------------------------------- column table

int CXListCtrl::ShowColumn(const QString& headerText, int show)
{
    setUpdatesEnabled(false);
    CloseInPlaceControls();
    int column = -1;
    for (int c = 0; c < GetColumnCount(); ++c)
        if (m_model->heading(c) == headerText) {
            // If two columns share a heading, the first one is used.
            column = c;
            break;
        }
    // The column table can be shorter than the number of columns, so the index is checked against
    // it as well. Updates must be switched on again on this way out too.
    if (column < 0 || column >= int(m_columns.size())) {
        setUpdatesEnabled(true);
        return 0;
    }
    XListColumnInfo& info = m_columns[size_t(column)];
    if (show) {
        // The saved width is read as a signed 16-bit number and a negative result becomes 0: 65535
        // reads as -1 and gives width 0.
        setColumnWidth(column, std::max(0, int(qint16(info.savedWidth))));
        info.shown = 1;
    } else {
        // The width has to be saved before it is set to 0, or showing the column again would have
        // nothing to restore.
        info.savedWidth = columnWidth(column);
        setColumnWidth(column, 0);
        info.shown = 0;
    }
    setUpdatesEnabled(true);
    viewport()->update();
    return 1;
}

// ---------------------------------------------------------------- geometry

QRect CXListCtrl::cellRect(int row, int column) const
{
    QRect rect(columnViewportPosition(column), rowViewportPosition(row), columnWidth(column),
               rowHeight(row));
    // Column 0 ends just before column 1 begins. QRect's right edge is inclusive, hence the -1:
    // with column 1 at x = 80 the edge is 79.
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

void CXListCtrl::InvalidateCell(int row, int column)
{
    QRect rect;
    if (GetCellRect(row, column, &rect))
        viewport()->update(rect);
}

bool CXListCtrl::NeedsVerticalScroll() const
{
    // One row more than fits is tolerated: a viewport 205 high with rows of 20 holds 10, so 11
    // rows don't scroll and 12 do.
    const int perPage = m_rowHeight > 0 ? viewport()->height() / m_rowHeight : 0;
    return perPage + 1 < GetItemCount();
}

void CXListCtrl::SetRowHeight(int h)
{
    // The extra pixel leaves room for the grid line, which paintCell() cuts from the cell's bottom
    // when lines are on: a height of 17 gives rows of 18.
    m_rowHeight = h + 1;
    verticalHeader()->setDefaultSectionSize(m_rowHeight);
}

void CXListCtrl::HideHorizontalScrollBar()
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

int CXListCtrl::hitTest(const QPoint& pos, int* column) const
{
    // Row and column are -1 where the point meets none.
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

// ---------------------------------------------------------------- painting

void CXListCtrl::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    m_painter.paint(p, event->rect());
}

void CXListCtrl::paintCell(QPainter& p, int row, int column, QRect rect, COLORREF text, COLORREF back)
{
    if (m_painter.options().gridLines)
        rect.setBottom(rect.bottom() - 1);
    m_painter.drawCell(p, row, column, rect, text, back);
}

void CXListCtrl::changeEvent(QEvent* event)
{
    // Texts already laid out were measured with the old font, so they must be dropped before the
    // next paint.
    if (event->type() == QEvent::FontChange)
        m_painter.forgetLaidOutTexts();
    QTableView::changeEvent(event);
}

bool CXListCtrl::viewportEvent(QEvent* event)
{
    // A cell shown elided tells its whole text on hover.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        int column = -1;
        const int row = hitTest(help->pos(), &column);
        const QString full = clippedCellText(row, column);
        if (!full.isEmpty()) {
            QToolTip::showText(help->globalPos(), full, viewport(), cellRect(row, column));
            return true;
        }
    }
    return QTableView::viewportEvent(event);
}

QString CXListCtrl::clippedCellText(int row, int column) const
{
    return m_painter.clippedText(row, column);
}

// ---------------------------------------------------------------- header

bool CXListCtrl::OnHeaderBeginTrack(int column)
{
    const XListColumnInfo* info = GetColumnInfo(column);
    // A hidden column can't be dragged open. A column with no table entry can still be dragged,
    // though a double-click on its divider does nothing.
    if (info && !info->shown)
        return false;
    // This flag makes onSectionResized() act on drags and ignore widths set by code.
    m_header.setTrackingDivider(true);
    CloseInPlaceControls();
    return true;
}

void CXListCtrl::OnHeaderDividerDblClick(int column)
{
    const XListColumnInfo* info = GetColumnInfo(column);
    if (info && info->shown)
        m_header.autoSizeColumn(column);
}

void CXListCtrl::onSectionResized(int column, int, int newSize)
{
    if (!m_header.isTrackingDivider() || newSize >= 20)
        return;
    // The width is corrected after the resize signal has returned, not from inside it. Setting 19
    // may schedule this once more while the drag lasts, but an unchanged width raises no further
    // signal, so it ends there.
    if (column == 1 || (column < GetColumnCount() && m_header.isWidthGuarded(column)))
        QTimer::singleShot(0, this, [this, column] { setColumnWidth(column, 19); });
}

bool CXListCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the event from the header itself.
    if (watched == horizontalHeader()->viewport() && m_header.event(event))
        return true;
    return QTableView::eventFilter(watched, event);
}

// ---------------------------------------------------------------- messages

platform::Result CXListCtrl::onMessage(platform::Message& m)
{
    using namespace xlist;
    if (m.id == message(WM_XEDITBOX_CHANGE))
        return m_commits.editBoxChange();
    // For a list choice wParam holds the last key pressed in the box; for the spin arrows below it
    // holds the new position.
    if (m.id == message(WM_XCOMBOBOX_CHANGE))
        return m_commits.comboBoxChange(int(m.wParam));
    if (m.id == message(WM_XCOMBOBOX_DROPDOWN))
        return m_commits.comboBoxDropDown();
    if (m.id == message(WM_XCOMBOBOX_CLOSEUP))
        return m_commits.comboBoxCloseUp();
    if (m.id == message(WM_XBUTTON_CLICKED))
        return m_commits.buttonClicked();
    if (m.id == message(WM_XSPINBOX_CHANGING))
        return m_commits.spinBoxChanging(int(m.wParam));
    return platform::MessageTarget::onMessage(m);
}

// ---------------------------------------------------------------- mouse

void CXListCtrl::mousePressEvent(QMouseEvent* event)
{
    m_drag.press(event);
}

void CXListCtrl::mouseMoveEvent(QMouseEvent* event)
{
    m_drag.move(event);
}

void CXListCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    m_drag.release(event);
}

void CXListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double-click is a second press.
    mousePressEvent(event);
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
        // Accepting the event keeps it from travelling on to a parent widget that might scroll
        // instead.
        event->accept();
        return;
    }
    QTableView::wheelEvent(event);
}

void CXListCtrl::scrollContentsBy(int dx, int dy)
{
    // Editors lie over fixed spots of the viewport, so they are closed before the cells move away
    // beneath them.
    CloseInPlaceControls();
    // Grid lines are held back while the contents shift; the full repaint requested at the end
    // draws them again, so the flag must be restored by then.
    m_painter.options().gridLinesAllowed = false;
    QTableView::scrollContentsBy(dx, dy);
    m_painter.options().gridLinesAllowed = true;
    viewport()->update();
}
