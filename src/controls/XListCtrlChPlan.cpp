/*
 * Runs the grid as a plain list: mouse input, check boxes, marks, hover tips and cell painting. A
 * press chooses the row and column; the release then runs onClick, which settles the current row,
 * toggles a check box, opens the cell's editor and posts a notice to the owner. Moves over column
 * 1 start a one-shot timer, whose callback looks up the tip by the row remembered last. Cell state
 * lives in the records behind cellAt, where the setters write it and paintCell reads it. Painting
 * and the cut-text test share one text area, so they measure against the same width.
 */
#include "controls/XListCtrlChPlan.h"
#include "controls/XListComboBox.h"
#include "controls/XListEditBox.h"
#include "controls/XListHelpers.h"
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {
constexpr int kTipDelayMs = 100;
} // namespace

CXListCtrlChPlan::CXListCtrlChPlan(bool withToolTip, QWidget* parent) : CXListCtrl(withToolTip, parent)
{
    m_header.setToolTipsKept(false);
    m_painter.options().bandedPaint = false;
    // Without tracking, Qt delivers move events only while a button is held, and the hover logic
    // would never see a resting pointer.
    viewport()->setMouseTracking(withToolTip);
    m_tipTimer.setSingleShot(true);
    connect(&m_tipTimer, &QTimer::timeout, this, [this] { showHoverTip(); });
}

// Returns 0 and leaves the text alone when both colours already equal the stored ones; SetItemText
// changes the text by itself. A colour of -1 stands for the list's default and is resolved before
// it is stored, so the record holds the real colour.
int CXListCtrlChPlan::SetItemTextAndColors(int row, int column, const QString* text, COLORREF textColor,
                                           COLORREF backColor)
{
    XListCellData* cell = cellAt(row, column);
    if (!cell || (cell->textColor == textColor && cell->backColor == backColor))
        return 0;
    rowData(row)->texts[column] = DoubleAmpersands(text ? *text : QString());
    cell->textColor = textColor == COLORREF(-1) ? m_defaultText : textColor;
    cell->backColor = backColor == COLORREF(-1) ? m_defaultBack : backColor;
    return 1;
}

int CXListCtrlChPlan::SetItemText(int row, int column, const QString& text)
{
    if (!cellAt(row, column))
        return 0;
    rowData(row)->texts[column] = DoubleAmpersands(text);
    InvalidateCell(row, column);
    return 1;
}

void CXListCtrlChPlan::ShowEditBox(int row, int column)
{
    if (!cellAt(row, column))
        return;
    m_editors.openEditBox(row, column, GetCellText(row, column), false, false);
}

// The flag set here is what lets onSectionResized tell a user's drag from a width set by code.
bool CXListCtrlChPlan::OnHeaderBeginTrack(int)
{
    m_header.setTrackingDivider(true);
    CloseInPlaceControls();
    return true;
}

void CXListCtrlChPlan::OnHeaderDividerDblClick(int) {}

// Keeps column 1 from being dragged shut: at width 0 it is put back to 1. The correction waits for
// the next turn of the event loop, so the width is not changed from inside the header's own resize
// notification.
void CXListCtrlChPlan::onSectionResized(int column, int, int newSize)
{
    if (m_header.isTrackingDivider() && column == 1 && newSize <= 0)
        QTimer::singleShot(0, this, [this] { setColumnWidth(1, 1); });
}

// Refuses a row that does not exist or has no cell records; the base deletes the rest.
bool CXListCtrlChPlan::DeleteItem(int row)
{
    const XListRow* r = rowData(row);
    if (!r || r->cells.empty())
        return false;
    return CXListCtrl::DeleteItem(row);
}

// All or nothing: the rows are checked before the first one goes, so a single row without cells
// leaves the list as it was.
bool CXListCtrlChPlan::DeleteAllItems()
{
    for (int r = 0; r < GetItemCount(); ++r)
        if (rowData(r)->cells.empty())
            return false;
    return CXListCtrl::DeleteAllItems();
}

int CXListCtrlChPlan::GetCurSel() const
{
    return GetNextSel(-1);
}

// Searches strictly after the given row, so feeding each result back in walks the selection in
// ascending order until -1. Any negative start begins at row 0.
int CXListCtrlChPlan::GetNextSel(int row) const
{
    for (int r = std::max(0, row + 1); r < GetItemCount(); ++r)
        if (IsRowSelected(r))
            return r;
    return -1;
}

// Accepts 0 and 1 only. Since a negative checkState is what marks a cell as plain text, setting a
// state here also turns a text cell in column 0 into a check-box cell.
int CXListCtrlChPlan::SetCheckbox(int row, int state)
{
    XListCellData* cell = cellAt(row, 0);
    if ((state != 0 && state != 1) || !cell)
        return 0;
    cell->checkState = state;
    InvalidateCell(row, 0);
    return 1;
}

int CXListCtrlChPlan::GetCheckbox(int row) const
{
    const XListCellData* cell = cellAt(row, 0);
    return cell ? cell->checkState : -1;
}

int CXListCtrlChPlan::SetItemMarked(int row)
{
    XListCellData* cell = cellAt(row, 0);
    if (!cell)
        return 0;
    cell->marked = 1;
    InvalidateCell(row, 0);
    return 1;
}

int CXListCtrlChPlan::IsItemMarked(int row) const
{
    const XListCellData* cell = cellAt(row, 0);
    return cell ? cell->marked : 0;
}

// Searches below the row up to the end given by FindLastObjectRow, then wraps to the top. With an
// end of 5 and row 2, rows 3 and 4 are tried, then 0, 1 and 2, so the starting row itself comes
// last. A missing cell ends the search with -1.
int CXListCtrlChPlan::FindNextUnmarkedItem(int row) const
{
    if (row < 0 || row >= GetItemCount())
        return -1;
    const int end = FindLastObjectRow();
    const int start = row == end ? 0 : row + 1;
    for (int r = start; r < end; ++r) {
        const XListCellData* cell = cellAt(r, 0);
        if (!cell)
            return -1;
        if (!cell->marked)
            return r;
    }
    for (int r = 0; r < start && r < GetItemCount(); ++r) {
        const XListCellData* cell = cellAt(r, 0);
        if (!cell)
            break;
        if (!cell->marked)
            return r;
    }
    return -1;
}

void CXListCtrlChPlan::SetAllEnabled(int enabled)
{
    for (int r = 0; r < GetItemCount(); ++r)
        for (int c = 0; c < int(rowData(r)->cells.size()); ++c)
            EnableCell(r, c, enabled);
}

// Sends instead of posting, so the owner's handler runs in the middle of the selection change. The
// base handling is replaced, not extended.
void CXListCtrlChPlan::onItemStateChanged(int row)
{
    platform::sendMessage(m_commits.notifyWindow(), xlist::message(xlist::WM_XLISTCTRL_LVN_ITEMCHANGED),
                          platform::WParam(row), 0);
}

// Only the selection and current column change here; m_currentRow and the anchor wait for onClick
// on release. A press on empty space leaves the selection standing until then.
void CXListCtrlChPlan::mousePressEvent(QMouseEvent* event)
{
    CloseInPlaceControls();
    const QPoint pos = event->position().toPoint();
    int column = -1;
    const int row = hitTest(pos, &column);
    if (row >= 0 && column >= 0)
        m_selection.m_currentColumn = column;
    // The list's own handling: select the row (Ctrl toggles it).
    if (row < 0)
        return;
    if (event->modifiers() & Qt::ControlModifier) {
        m_selection.setRowSelectedAndFocused(row, !IsRowSelected(row));
    } else {
        // The other rows are released before the new one is selected, so the owner never sees the
        // new row join the old selection.
        for (int r = 0; r < GetItemCount(); ++r)
            if (r != row && IsRowSelected(r))
                m_selection.setRowSelected(r, false);
        m_selection.setRowSelectedAndFocused(row, true);
    }
}

void CXListCtrlChPlan::mouseReleaseEvent(QMouseEvent* event)
{
    int column = -1;
    const int row = hitTest(event->position().toPoint(), &column);
    onClick(row, column);
}

// Works from the release position, which may be another row than the pressed one. Off the cells it
// clears the selection. A row that is not selected, such as one just toggled off with Ctrl, does
// not become current, yet its check box and editor still respond.
void CXListCtrlChPlan::onClick(int row, int column)
{
    if (row < 0 || column < 0) {
        m_selection.m_currentRow = m_selection.m_anchorRow = -1;
        for (int r = 0; r < GetItemCount(); ++r)
            m_selection.setRowSelectedAndFocused(r, false);
        return;
    }
    if (IsRowSelected(row)) {
        m_selection.m_currentRow = m_selection.m_anchorRow = row;
        m_selection.m_currentColumn = column;
    } else {
        m_selection.setRowFocused(row, false);
    }
    XListCellData* cell = cellAt(row, column);
    if (!cell)
        return;
    bool toggled = false;
    // A disabled check box keeps its state, but the click is still posted to the owner below.
    if (cell->enabled && cell->checkState >= 0) {
        cell->checkState = cell->checkState == 1 ? 0 : 1;
        toggled = true;
    }
    m_editors.openAt(row, column);
    InvalidateCell(row, column);
    platform::postMessage(m_commits.notifyWindow(), xlist::message(xlist::WM_XLISTCTRL_NMCLICKED),
                          platform::WParam(row), platform::LParam(column));
    if (toggled)
        emit itemClicked(row, column);
}

// The timer is left running: if it fires now, showHoverTip finds row -1 and takes the tip down.
void CXListCtrlChPlan::forgetHover()
{
    m_hoveredRow = -1;
    m_hoverRow = m_hoverColumn = -1;
    m_hasHoverPoint = false;
}

void CXListCtrlChPlan::focusInEvent(QFocusEvent* event)
{
    forgetHover();
    CXListCtrl::focusInEvent(event);
}

void CXListCtrlChPlan::focusOutEvent(QFocusEvent* event)
{
    forgetHover();
    CXListCtrl::focusOutEvent(event);
}

void CXListCtrlChPlan::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_withToolTip)
        return; // no hover effects at all
    const QPoint pos = event->position().toPoint();
    if (!viewport()->rect().contains(pos) || pos.y() < m_rowHeight) {
        forgetHover();
        return;
    }
    int column = -1;
    const int row = hitTest(pos, &column);
    m_hoveredRow = row;
    if (!m_hasHoverPoint || pos != m_hoverPoint) {
        // Entering another row in column 1 restarts the delay, so sweeping down the list shows no
        // tip until the pointer settles for 100 ms. Moves within the same cell leave the timer
        // alone. m_tipShown is set when the timer starts, not when the tip appears.
        if (row >= 0 && column == 1 && (row != m_hoverRow || column != m_hoverColumn)) {
            m_tipShown = true;
            m_tipTimer.start(kTipDelayMs);
        } else if (m_tipShown && (row < 0 || column != 1)) {
            m_tipShown = false;
            m_tipText.clear();
            QToolTip::hideText();
        }
    }
    m_hoverRow = row;
    m_hoverColumn = column;
    m_hoverPoint = pos;
    m_hasHoverPoint = true;
}

// The user data of column 1 must be null or point to a live XListTipRecord, because it is cast
// without a check. The second text wins when it is not empty, and a text of a single character
// shows no tip.
void CXListCtrlChPlan::showHoverTip()
{
    const auto* record = m_hoveredRow >= 0
        ? reinterpret_cast<const XListTipRecord*>(GetCellUserData(m_hoveredRow, 1))
        : nullptr;
    if (!record) {
        m_tipText.clear();
        QToolTip::hideText();
        return;
    }
    const QString text = record->second.isEmpty() ? record->first : record->second;
    if (text.size() > 1) {
        m_tipText = text;
        QToolTip::showText(viewport()->mapToGlobal(m_hoverPoint + QPoint(0, 20)), text, this);
    } else {
        m_tipText.clear();
        QToolTip::hideText();
    }
}

// A cell 80 pixels wide leaves 76 for centred or right-aligned text and 72 for left-aligned text,
// which gets 4 more pixels of indent.
QRect CXListCtrlChPlan::textArea(int column, const QRect& cell) const
{
    QRect area = cell.adjusted(2, 3, -2, -2);
    const Qt::Alignment align = m_model->alignment(column);
    if (!(align & (Qt::AlignHCenter | Qt::AlignRight)))
        area.adjust(4, 0, 0, 0);
    return area;
}

// Must measure as paintCell does, with the same text area and font, or the tip would disagree with
// the "..." on screen.
QString CXListCtrlChPlan::clippedCellText(int row, int column) const
{
    // Column 1 of a list with hover tips shows the owner's tip instead.
    if (m_withToolTip && column == 1)
        return {};
    const XListCellData* cell = cellAt(row, column);
    if (!cell || cell->checkState >= 0)
        return {};
    QRect rect = cellRect(row, column);
    rect.setBottom(rect.bottom() - 1);
    const QString text = GetCellText(row, column);
    return QFontMetrics(font()).horizontalAdvance(text) > textArea(column, rect).width() ? text : QString();
}

void CXListCtrlChPlan::paintCell(QPainter& p, int row, int column, QRect rect, COLORREF text, COLORREF back)
{
    const XListCellData* cell = cellAt(row, column);
    if (!cell)
        return;
    // The pixel row a cell leaves off its bottom divides the rows in the
    // window colour; the viewport paints opaquely, so nothing else fills it.
    p.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), palette().color(QPalette::Window));
    rect.setBottom(rect.bottom() - 1);
    const QString shown = GetCellText(row, column);
    if (cell->checkState < 0) {
        // Only the current column of a selected or focused row is highlighted, not the whole row.
        const bool highlight
            = (IsRowSelected(row) || m_selection.IsRowFocused(row)) && column == m_selection.m_currentColumn;
        p.fillRect(rect, xlistColor(highlight ? m_painter.options().selectionBack : back));
        if (shown.isEmpty())
            return;
        const QRect textRect = textArea(column, rect);
        const Qt::Alignment align = m_model->alignment(column);
        const Qt::Alignment horizontal = align & Qt::AlignHCenter ? Qt::AlignHCenter
            : align & Qt::AlignRight                          ? Qt::AlignRight
                                                              : Qt::AlignLeft;
        p.setPen(xlistColor(text));
        // A text wider than its column ends in "..."; the hover tip tells it whole.
        const QFontMetrics metrics(p.font());
        const QString fitted = metrics.horizontalAdvance(shown) > textRect.width()
            ? metrics.elidedText(shown, Qt::ElideRight, textRect.width())
            : shown;
        const qreal width = m_painter.drawCellText(p, textRect, horizontal, fitted);
        // The mark is a red line across the text, as long as the drawn text plus 2 pixels; an
        // empty cell returned earlier and shows none.
        if (cell->marked) {
            p.setPen(QColor(255, 0, 0));
            const int y = rect.bottom() - 3;
            p.drawLine(rect.left(), y, rect.left() + int(width) + 2, y);
        }
        return;
    }
    // A check-box cell.
    p.fillRect(rect, xlistColor(back));
    const bool rowEnabled = IsCellEnabled(row, 0) != 0;
    const bool enabled = cell->enabled != 0;
    // A cell 25 pixels high has 24 left here, which gives a box of 21. The box's fill follows the
    // state of column 0, while its edges and tick follow this cell's own.
    const int side = rect.height() - 3;
    const QRect box(rect.left() + 2, rect.top() + 1, side, side);
    p.fillRect(box, rowEnabled ? QColor(80, 80, 80) : QColor(51, 51, 51));
    const QColor topLeft = enabled ? QColor(12, 12, 12) : QColor(30, 30, 30);
    const QColor bottomRight = enabled ? QColor(80, 80, 80) : QColor(51, 51, 51);
    p.setPen(topLeft);
    p.drawLine(box.topLeft(), box.topRight());
    p.drawLine(box.topLeft(), box.bottomLeft());
    p.drawLine(box.left() - 1, box.top(), box.left() - 1, box.bottom());
    p.setPen(bottomRight);
    p.drawLine(box.bottomLeft(), box.bottomRight());
    p.setPen(enabled ? QColor(37, 37, 37) : QColor(44, 44, 44));
    p.drawLine(box.topRight(), box.bottomRight());
    if (cell->checkState == 1) {
        p.setPen(enabled ? QColor(123, 172, 236) : QColor(63, 78, 97));
        // Nine 3-pixel strokes from right to left forming a tick.
        static constexpr int offsets[9] = {0, 1, 2, 3, 4, 5, 6, 5, 4};
        for (int i = 0; i < 9; ++i) {
            const int x = box.left() + 13 - i;
            const int y = box.top() + 5 + offsets[i];
            p.drawLine(x, y, x, y + 2);
        }
    }
    if (!shown.isEmpty()) {
        p.setPen(xlistColor(text));
        m_painter.drawCellText(p, QRect(box.right() + 4, rect.top(), rect.right() - 1 - box.right() - 4, rect.height()),
                     Qt::AlignLeft, shown);
    }
}
