/*
 * Gathers the rows' repaint requests into one page update a frame and draws the rows when that
 * update is painted. A request marks the row and starts the timer; when it fires, the marked rows'
 * rectangles go to the page in one update and the marks are cleared. The paint then splits the
 * region by row and hands each row painter its share in the row's own coordinates.
 */
#include "status/StatusPageFrames.h"

#include "controls/BandedRects.h"
#include "controls/RegionCutSkipped.h"
#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"

#include <QPainter>
#include <QRegion>
#include <QTransform>

#include <algorithm>

static_assert(StatusPageFrames::kRows == CQKBBaseForm::kRowCount);

void StatusPageFrames::request(const CQKBForm& row, bool whole)
{
    m_dirtyRows.set(std::size_t(row.rowIndex()));
    // The mark stays until the next frame: a later request without `whole` does not take it back.
    if (whole)
        m_wholeRows.set(std::size_t(row.rowIndex()));
    // A running timer is not restarted, so steady requests cannot keep pushing the frame back.
    if (!m_page.hasTimer(kTimerFrame))
        m_page.setOneShotTimer(kTimerFrame, kFrameMs);
}

void StatusPageFrames::paintFrame()
{
    // The rows lie one below the other: their regions, in row order, are
    // the frame's region band by band, made at once.
    BandedRects frame;
    for (int i = 0; i < kRows; ++i) {
        if (!m_dirtyRows.test(std::size_t(i)))
            continue;
        m_page.GetRow(i)->repaints().takeLiveRects(frame, m_page.scroller().rowOrigin(i),
                                                   m_wholeRows.test(std::size_t(i)));
    }
    m_dirtyRows.reset();
    m_wholeRows.reset();
    if (const QRegion region = frame.take(); !region.isEmpty())
        m_page.update(region);
}

void StatusPageFrames::paint(const QRegion& region)
{
    QPainter p(&m_page);
    // Each row clips itself to its share of the region.
    const RegionCutSkipped cut(p);
    // Before the rows are made the rectangle is empty: the whole region is then ground, and `rows`
    // is never indexed.
    const auto rows = m_page.rows().existing();
    const QRect rowsRect = rows.empty() ? QRect()
                                        : QRect(m_page.scroller().rowOrigin(0),
                                                QSize(CQKBForm::kWidth, kRows * CQKBForm::kHeight));
    m_parts.clear();
    for (const QRect& r : region) {
        const QRect onRows = r & rowsRect;
        for (int y = onRows.top(); !onRows.isEmpty() && y <= onRows.bottom();) {
            // Cuts the rectangle at row borders. With rows 25 high from y 0, a rectangle over y 20
            // to 60 becomes 20-24 for row 0, 25-49 for row 1 and 50-60 for row 2.
            const int index = (y - rowsRect.top()) / CQKBForm::kHeight;
            const int bottom = std::min(onRows.bottom(), rowsRect.top() + (index + 1) * CQKBForm::kHeight - 1);
            m_parts.emplace_back(index, QRect(onRows.left(), y, onRows.width(), bottom - y + 1));
            y = bottom + 1;
        }
        // Beside the rows (a page taller than them): the page's ground.
        if (onRows != r)
            for (const QRect& ground : QRegion(r) - rowsRect)
                p.fillRect(ground, m_page.palette().window());
    }
    // Band by band each row's rectangles keep the region's order.
    std::stable_sort(m_parts.begin(), m_parts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    BandedRects share;
    for (auto run = m_parts.begin(); run != m_parts.end();) {
        const int index = run->first;
        const QPoint at = m_page.scroller().rowOrigin(index);
        for (; run != m_parts.end() && run->first == index; ++run)
            share.add(run->second.translated(-at));
        // Replaces the previous row's transform instead of adding to it.
        p.setTransform(QTransform::fromTranslate(at.x(), at.y()));
        rows[std::size_t(index)]->painter().paint(p, share.take());
    }
}
