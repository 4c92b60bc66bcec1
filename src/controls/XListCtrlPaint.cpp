// Painting of the grid: cell backgrounds in runs, laid-out texts, column 0's
// number and label, grid lines.
#include "controls/XListCtrl.h"
#include "controls/XListHelpers.h"
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace {
constexpr int kNumberArea = 26;
} // namespace

QColor xlistColor(COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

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
