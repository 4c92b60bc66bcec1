// Painting of the grid: cell backgrounds in runs, laid-out texts, column 0's
// number and label, grid lines.
#include "controls/XListCtrl.h"
#include "controls/XListHelpers.h"
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace {
// Width in pixels of the number's background in column 0; the label's background begins right
// after it.
constexpr int kNumberArea = 26;

// Backgrounds of neighbouring cells in one colour, filled as one rectangle.
class BackgroundRun {
public:
    // A cell joins the run only if it has the same colour and starts one pixel after the run ends:
    // after 100 to 149 the next must start at 150. An empty colour ends the run and paints
    // nothing. Only the right edge grows, so all cells of a run must share top and height.
    void add(QPainter& p, const QRect& area, std::optional<COLORREF> back)
    {
        if (!back || (m_active && (*back != m_color || area.left() != m_run.right() + 1)))
            flush(p);
        if (!back)
            return;
        if (m_active) {
            m_run.setRight(area.right());
            return;
        }
        m_run = area;
        m_color = *back;
        m_active = true;
    }
    // Must also be called after the last add, or the final run is never painted.
    void flush(QPainter& p)
    {
        if (m_active)
            p.fillRect(m_run, xlistColor(m_color));
        m_active = false;
    }

private:
    QRect m_run;
    COLORREF m_color = 0;
    bool m_active = false;
};
} // namespace

// Red is in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255.
QColor xlistColor(COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The order matters: the area outside the cells, then the rows, and the grid lines last so that no
// background covers them.
void CXListCtrl::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    const QRect exposed = event->rect();
    fillOutsideCells(p, exposed);
    if (GetItemCount() > 0 && GetColumnCount() > 0)
        paintRows(p, exposed);
    if (m_gridLines && m_gridLinesAllowed)
        DrawGridLines(p);
}

void CXListCtrl::fillOutsideCells(QPainter& p, const QRect& exposed)
{
    // Outside the rows and columns the list shows its window colour.
    const int rows = GetItemCount();
    // Right edge of the columns in viewport coordinates: widths 100 and 60 scrolled by 30 give
    // 130. With no rows the bottom is 0, so the whole exposed area gets the window colour.
    int right = -horizontalOffset();
    for (int c = 0; c < GetColumnCount(); ++c)
        right += columnWidth(c);
    const int bottom = rows > 0 ? rowViewportPosition(rows - 1) + rowHeight(rows - 1) : 0;
    QRegion outside(exposed);
    outside -= QRect(0, 0, std::max(0, right), std::max(0, bottom));
    for (const QRect& r : outside)
        p.fillRect(r, xlistColor(m_defaultBack));
}

void CXListCtrl::paintRows(QPainter& p, const QRect& exposed)
{
    const int rows = GetItemCount();
    const int columns = GetColumnCount();
    // rowAt gives -1 where there is no row. The range then widens to the first or last row, and
    // paintRow drops the cells that are not exposed.
    const int firstRow = std::max(0, QTableView::rowAt(exposed.top()));
    int lastRow = QTableView::rowAt(exposed.bottom());
    if (lastRow < 0)
        lastRow = rows - 1;
    p.setFont(font());
    // Column edges once per paint; rows are all one height. Column 0 reaches to column 1.
    std::vector<QRect> columnRects(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c)
        columnRects[size_t(c)] = QRect(columnViewportPosition(c), 0, columnWidth(c), m_rowHeight);
    if (columns > 1)
        columnRects[0].setRight(columnRects[1].left() - 1);
    const int top0 = rowViewportPosition(firstRow);
    for (int r = firstRow; r <= lastRow; ++r)
        paintRow(p, r, top0 + (r - firstRow) * m_rowHeight, columnRects, exposed);
}

void CXListCtrl::paintRow(QPainter& p, int r, int top, const std::vector<QRect>& columnRects, const QRect& exposed)
{
    const XListRow* row = rowData(r);
    if (!row || row->cells.empty())
        return;
    const int columns = std::min(int(columnRects.size()), int(row->cells.size()));
    auto cellRectAt = [&](int c) -> std::optional<QRect> {
        const QRect rect = columnRects[size_t(c)].translated(0, top);
        // Column 0 of the last property row is kept even when not exposed, because fillUnselected
        // may paint an extra band below it that is.
        if (rect.width() <= 0 || (!rect.intersects(exposed) && !(c == 0 && r == xlist::kMaxPropertyRows - 1)))
            return std::nullopt;
        return rect;
    };
    // A disabled cell in column 0 greys the texts of the whole row.
    auto textColor = [&](const XListCellData& cell) { return row->cells[0].enabled ? cell.textColor : m_grayText; };
    // Leaves the lowest pixel line free for the grid line.
    auto banded = [&](QRect rect) {
        if (m_gridLines)
            rect.setBottom(rect.bottom() - 1);
        return rect;
    };
    // Backgrounds first, then the texts over them.
    BackgroundRun run;
    // Column 0 always paints itself completely, since its background can have two colours. In
    // banded mode the others only add to the run here; their texts wait for the second loop,
    // because a run is filled late and would cover them.
    for (int c = 0; c < columns; ++c) {
        const XListCellData& cell = row->cells[size_t(c)];
        if (const std::optional<QRect> rect = cellRectAt(c)) {
            if (!m_bandedPaint || c == 0)
                paintCell(p, r, c, *rect, textColor(cell), cell.backColor);
            else
                run.add(p, banded(*rect), cellBackground(r, c, cell.backColor));
        }
    }
    run.flush(p);
    for (int c = 1; m_bandedPaint && c < columns; ++c)
        if (const std::optional<QRect> rect = cellRectAt(c))
            drawCellTextPart(p, r, c, banded(*rect), textColor(row->cells[size_t(c)]));
}

void CXListCtrl::paintCell(QPainter& p, int row, int column, QRect rect, COLORREF text, COLORREF back)
{
    if (m_gridLines)
        rect.setBottom(rect.bottom() - 1);
    DrawCell(p, row, column, rect, text, back);
}

// A selected row shows the selection colour across all its cells, or in cell selection mode only
// in the current column. A selected row without a record gets no fill outside cell selection mode.
// The rules for columns other than 0 are repeated in cellBackground and must change together with
// it.
void CXListCtrl::DrawCell(QPainter& p, int row, int column, const QRect& rect, COLORREF text, COLORREF back)
{
    if (!rowData(row))
        return;
    const bool withRecord = hasRecord(row);
    if (!IsRowSelected(row))
        fillUnselected(p, row, column, rect, back, true);
    else if (m_cellSelectionMode && !(column == m_currentColumn && withRecord))
        fillUnselected(p, row, column, rect, back, false);
    else if (withRecord)
        p.fillRect(rect, xlistColor(m_selectionBack));
    drawCellTextPart(p, row, column, rect, text);
}

void CXListCtrl::fillUnselected(QPainter& p, int row, int column, const QRect& rect, COLORREF back, bool withBand)
{
    const QColor backColor = xlistColor(back);
    if (!m_propertyListMode || column != 0) {
        p.fillRect(rect, backColor);
        return;
    }
    // Column 0 of the property list: the number on the cell colour, the label on its own.
    const bool number = m_displayFlags & kShowNumber;
    const bool label = m_displayFlags & kShowLabel;
    auto fill = [&](const QRect& area) {
        if (!label) {
            p.fillRect(area, backColor);
            return;
        }
        // With number and label, a cell from 0 to 119 gets the cell colour on 0 to 25 and the
        // label colour from 26 on. Without the number the label colour takes the whole width.
        const int numberWidth = number ? kNumberArea : 0;
        if (number)
            p.fillRect(QRect(area.left(), area.top(), numberWidth, area.height()), backColor);
        p.fillRect(area.adjusted(numberWidth, 0, 0, 0), xlistColor(m_labelBack));
    };
    // Below the last row the column goes on one row further.
    if (withBand && row == xlist::kMaxPropertyRows - 1)
        fill(QRect(rect.left(), rect.bottom() + 1, rect.width(), m_rowHeight));
    fill(rect);
}

// No value means that the cell is left unfilled, which also breaks the run in paintRow.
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
    if (!data || column < 0 || column >= data->texts.size())
        return;
    const QRect textRect = rect.adjusted(2, 4, -2, -3);
    if (column == 0)
        drawRowLabel(p, RemoveAmpersandPrefixes(data->texts[0]), textRect, text);
    else
        drawStoredText(p, *data, column, textRect, text);
}

void CXListCtrl::drawStoredText(QPainter& p, const XListRow& data, int column, const QRect& textRect, COLORREF text)
{
    // Without looking the text up by value: the stored text is laid out
    // again only when it was replaced.
    const QString& stored = data.texts[column];
    if (stored.isEmpty())
        return;
    // The layouts are kept with the row and grow on first use, although the row itself is passed
    // as const.
    if (data.shown.size() < size_t(data.texts.size()))
        data.shown.resize(size_t(data.texts.size()));
    XListShownText& slot = data.shown[size_t(column)];
    // Compares the string buffer, not the characters. The slot's own copy keeps that buffer alive,
    // so a new text cannot turn up at the same address, and changing the stored text detaches it
    // and fails the test. A slot never filled has an empty layout and is laid out here too.
    if (!slot.source.isSharedWith(stored) || slot.laidOut.text().isEmpty()) {
        slot.source = stored;
        slot.laidOut = QStaticText(RemoveAmpersandPrefixes(stored));
        slot.laidOut.setTextFormat(Qt::PlainText);
        slot.laidOut.prepare(QTransform(), p.font());
    }
    p.setPen(xlistColor(text));
    // Centred columns are drawn flush right as well. Left-aligned texts get 4 more pixels of
    // indent.
    const bool right = m_model->alignment(column) & (Qt::AlignRight | Qt::AlignHCenter);
    drawLaidOut(p, right ? textRect : textRect.adjusted(4, 0, 0, 0), right ? Qt::AlignRight : Qt::AlignLeft,
                slot.laidOut);
}

void CXListCtrl::drawRowLabel(QPainter& p, const QString& shown, const QRect& textRect, COLORREF text)
{
    // "12 CH1 GUITAR": the number, then the label after the channel part.
    const bool number = m_displayFlags & kShowNumber;
    const bool label = m_displayFlags & kShowLabel;
    if (shown.isEmpty() || (!number && !label))
        return;
    p.setPen(xlistColor(text));
    if (!label) {
        drawCellText(p, textRect, Qt::AlignHCenter, shown);
        return;
    }
    const int space = int(shown.indexOf(u' '));
    // Without a space the whole text counts as the number.
    const QString numberPart = space < 0 ? shown : shown.left(space);
    if (number)
        drawCellText(p, QRect(textRect.left(), textRect.top(), 23, textRect.height()), Qt::AlignHCenter, numberPart);
    const int length = int(shown.size());
    // The label is what follows the seven characters that start at the first space: "7 ABCDEF XY"
    // has length 11 and its space at 1, so the last 3 characters are taken and trimmed to "XY". A
    // shorter rest gives an empty label, which drawCellText ignores.
    if (space > 0 && length > 2 && length - space != 7) {
        const QString labelPart = shown.right(std::max(0, length - space - 7)).trimmed();
        // 30 pixels clear both the 23-pixel number box and the number's background.
        const int left = textRect.left() + (number ? 30 : 4);
        drawCellText(p, QRect(left, textRect.top(), textRect.right() - left + 1, textRect.height()), Qt::AlignLeft,
                     labelPart);
    }
}

// The cache is keyed by the text alone, so it holds only while all callers draw in the same font;
// changeEvent empties it when the font changes.
qreal CXListCtrl::drawCellText(QPainter& p, const QRect& rect, Qt::Alignment align, const QString& text)
{
    if (text.isEmpty() || rect.width() <= 0)
        return 0;
    auto it = m_textCache.find(text);
    if (it == m_textCache.end()) {
        // A full cache is emptied as a whole, before the insert, so the iterator used below stays
        // valid.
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
    // For a 30-pixel text in a rectangle at 10 that is 100 wide, x is 10, 80 or 45 for left, right
    // or centred.
    qreal x = rect.left();
    if (align & Qt::AlignRight)
        x = rect.right() + 1 - size.width();
    else if (align & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - size.width()) / 2;
    const qreal y = rect.top() + (rect.height() - size.height()) / 2;
    // Saving the painter and clipping are spent only on texts that overflow. The clip is
    // intersected with the current one, so drawing cannot leave the area being painted.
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
    // In the property list no line is drawn after column 0; the first one follows column 1.
    if (m_propertyListMode && GetColumnCount() > 0) {
        x += columnWidth(0);
        first = 1;
    }
    for (int c = first; c < GetColumnCount(); ++c) {
        x += columnWidth(c);
        if (x >= client.right())
            break;
        // x is one past the column's edge, so the line falls on its last pixel: widths 80 and 60,
        // unscrolled, put the property list's first line at 139.
        p.drawLine(x - 1, 0, x - 1, client.bottom());
    }
    // Also guards the division below against a height of 0.
    if (m_rowHeight <= 0)
        return;
    const int perPage = client.height() / m_rowHeight;
    // Lines are counted from the top of the viewport, not from a row's position, and go on below
    // the last row. A height of 18 gives 17, 35 and so on, which matches the pixel left free by
    // the cells as long as a row starts at the viewport's top.
    int y = m_rowHeight - 1;
    for (int i = 0; i < perPage; ++i, y += m_rowHeight)
        p.drawLine(0, y, client.right(), y);
}
