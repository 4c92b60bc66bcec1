/*
 * Paints a row's cell backgrounds and vertical lines as one repeated row of pixels, then adds the
 * lines still missing at the end. A paint calls begin, then fillRow for rows from top to bottom,
 * with lineDrawnOver where a text may have touched a line, and last finish. The rows filled are
 * noted in m_withLines, and finish walks that list once to find the gaps between them, so the
 * top-down order matters.
 */
#include "controls/XListRowBand.h"
#include "controls/XListPainter.h"
#include <QBrush>
#include <QPainter>
#include <algorithm>

namespace {
QRgb rgbOf(COLORREF c)
{
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
} // namespace

void XListRowBand::begin(std::vector<int> lineXs, COLORREF lineColor, const QRect& client, const QRect& exposed)
{
    m_active = true;
    m_lineXs = std::move(lineXs);
    m_lineColor = lineColor;
    m_client = client;
    m_exposed = exposed & client;
    m_withLines.clear();
    m_drawnOver.clear();
}

void XListRowBand::fillRow(QPainter& p, int top, int height, std::span<const Cell> cells)
{
    if (cells.empty() || height <= 0)
        return;
    const int left = cells.front().left;
    const int right = cells.back().right;
    const QRect area = QRect(left, top, right - left + 1, height) & m_exposed;
    m_withLines.emplace_back(top, top + height - 1);
    // Lines beyond the row's cells are not in its pattern, yet the row counts as having its lines,
    // so finish must draw them.
    for (int x : m_lineXs)
        if (x < left || x > right)
            lineDrawnOver(x, top, height);
    if (area.isEmpty())
        return;
    QImage& pattern = m_patterns[m_nextPattern];
    m_nextPattern = 1 - m_nextPattern;
    if (pattern.width() != m_client.width())
        pattern = QImage(m_client.width(), 1, QImage::Format_RGB32);
    auto* line = reinterpret_cast<QRgb*>(pattern.scanLine(0));
    for (const Cell& cell : cells) {
        // Cells are cut to the exposed columns: a cell at 0 to 99 with columns 40 to 200 exposed
        // fills entries 40 to 99.
        const int from = std::max(cell.left, area.left());
        const int to = std::min(cell.right, area.right());
        if (from <= to)
            std::fill(line + from, line + to + 1, rgbOf(cell.back));
    }
    const QRgb lineColor = rgbOf(m_lineColor);
    for (int x : m_lineXs)
        if (x >= area.left() && x <= area.right())
            line[x] = lineColor;
    // The pattern's x is the viewport's: the texture starts at the brush origin.
    const QPointF origin = p.brushOrigin();
    p.setBrushOrigin(0, 0);
    p.fillRect(area, QBrush(pattern));
    p.setBrushOrigin(origin);
}

void XListRowBand::lineDrawnOver(int x, int top, int height)
{
    const QRect segment = QRect(x, top, 1, height) & m_exposed;
    if (!segment.isEmpty())
        m_drawnOver.push_back(segment);
}

void XListRowBand::fillLine(QPainter& p, int x, int top, int bottom) const
{
    if (x < m_exposed.left() || x > m_exposed.right())
        return;
    p.fillRect(QRect(x, top, 1, bottom - top + 1), xlistColor(m_lineColor));
}

void XListRowBand::finish(QPainter& p, int rowHeight, int horizontalLines)
{
    m_active = false;
    if (m_exposed.isEmpty())
        return;
    // With rowHeight 20 and 3 lines, the rows covered later are 19, 39 and 59; row 79 is past the
    // count.
    auto coveredLater = [&](int y) {
        return rowHeight > 0 && y >= rowHeight - 1 && (y - (rowHeight - 1)) % rowHeight == 0
            && (y - (rowHeight - 1)) / rowHeight < horizontalLines;
    };
    auto fillGap = [&](int top, int bottom) {
        if (top > bottom || (top == bottom && coveredLater(top)))
            return;
        for (int x : m_lineXs)
            fillLine(p, x, top, bottom);
    };
    int next = m_exposed.top();
    for (const auto& [top, bottom] : m_withLines) {
        // A band may start above or end below the exposed area, so both ends of the gap are kept
        // inside it.
        fillGap(next, std::min(top - 1, m_exposed.bottom()));
        next = std::max(next, bottom + 1);
    }
    fillGap(next, m_exposed.bottom());
    for (const QRect& segment : m_drawnOver)
        fillLine(p, segment.left(), segment.top(), segment.bottom());
}
