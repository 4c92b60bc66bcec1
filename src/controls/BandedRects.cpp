/*
 * Gathers rectangles in one flat array, where m_band marks the start of the band being filled and
 * m_previous the finished band above it. add() closes a band once a rectangle has another top or
 * bottom, and take() closes the last one before the region is built.
 */
#include "controls/BandedRects.h"

void BandedRects::add(const QRect& r)
{
    if (r.isEmpty())
        return;
    if (m_rects.size() > m_band) {
        QRect& last = m_rects.back();
        if (last.top() == r.top() && last.bottom() == r.bottom()) {
            if (last.right() + 1 == r.left())
                last.setRight(r.right()); // abutting rectangles are one
            else
                m_rects.append(r);
            return;
        }
        closeBand();
    }
    m_rects.append(r);
}

void BandedRects::closeBand()
{
    const qsizetype count = m_rects.size() - m_band;
    // QRect's bottom is inclusive, so a band ending at 9 touches one starting at 10.
    bool same = count > 0 && m_previous >= 0 && m_band - m_previous == count
                && m_rects[m_band - 1].bottom() + 1 == m_rects[m_band].top();
    for (qsizetype i = 0; same && i < count; ++i)
        same = m_rects[m_previous + i].left() == m_rects[m_band + i].left()
               && m_rects[m_previous + i].right() == m_rects[m_band + i].right();
    if (same) {
        const int bottom = m_rects[m_band].bottom();
        for (qsizetype i = 0; i < count; ++i)
            m_rects[m_previous + i].setBottom(bottom);
        // m_previous stays put, so a third matching band can stretch the same rectangles again.
        m_rects.resize(m_band);
    } else if (count > 0) {
        m_previous = m_band;
    }
    m_band = m_rects.size();
}

QRegion BandedRects::take()
{
    closeBand();
    QRegion region;
    region.setRects(m_rects.constData(), int(m_rects.size()));
    m_rects.clear();
    m_band = 0;
    m_previous = -1;
    return region;
}
