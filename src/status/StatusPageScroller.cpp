/*
 * Keeps the two scroll offsets of a page and places the rows by them. Whether the user moves a bar
 * or code asks for a scroll, the new offset is clamped, stored, and followed by a new layout of
 * the rows. The bars are then set with their signals blocked, so that they do not start another
 * scroll. A resize recomputes the bars first and corrects the vertical offset after that.
 */
#include "status/StatusPageScroller.h"

#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"

#include <QScrollBar>

#include <algorithm>

namespace {
constexpr int kScrollBarExtent = 16;
constexpr int kRowHeight = CQKBBaseForm::kRowHeight;
constexpr int kContentHeight = CQKBBaseForm::kRowCount * kRowHeight;
} // namespace

StatusPageScroller::StatusPageScroller(CQKBBaseForm& page)
    : m_page(page), m_contentWidth(CQKBBaseForm::kDefaultContentWidth)
{
    m_vBar = new QScrollBar(Qt::Vertical, &m_page);
    m_hBar = new QScrollBar(Qt::Horizontal, &m_page);
    m_vBar->setSingleStep(kRowHeight);
    m_hBar->setSingleStep(1);
    // The bar reports an absolute value, the scroll takes a distance, hence the difference.
    QObject::connect(m_vBar, &QScrollBar::valueChanged, &m_page, [this](int v) { scrollVerticallyBy(v - m_vOffset); });
    QObject::connect(m_hBar, &QScrollBar::valueChanged, &m_page, [this](int v) { scrollHorizontallyTo(v); });
    m_hBar->hide();
    layoutRows();
    updateScrollBars();
}

int StatusPageScroller::rowIndexAt(const QPoint& p) const
{
    if (!m_page.rect().contains(p) || (m_vBar->isVisible() && m_vBar->geometry().contains(p)))
        return -1;
    // With rows 25 high and an offset of 30, a point at y 10 gives 40 / 25, row 1.
    const int index = (p.y() + m_vOffset) / kRowHeight;
    return index < CQKBBaseForm::kRowCount ? index : -1;
}

QPoint StatusPageScroller::rowOrigin(int index) const { return {-m_hOffset, index * kRowHeight - m_vOffset}; }

void StatusPageScroller::layoutRows()
{
    for (CQKBForm* row : m_page.rows().existing()) {
        row->setGeometry(QRect(rowOrigin(row->rowIndex()), QSize(CQKBForm::kWidth, kRowHeight)));
        // The mute button stands on the page's button layer, not in the row, so it has to be moved
        // separately.
        row->mute().followRow();
    }
    keepBarsOnTop();
    // The page paints the rows: Qt repaints nothing for a row that moved.
    m_page.update();
}

void StatusPageScroller::keepBarsOnTop()
{
    m_page.buttonLayer().raise();
    m_vBar->raise();
    m_hBar->raise();
}

// With a content width of 800 the bar shows up to a page width of 767 and is gone from 768 on.
bool StatusPageScroller::needsHorizontalBar() const { return m_page.width() + 32 < m_contentWidth; }

int StatusPageScroller::viewHeight() const
{
    return m_page.height() - (needsHorizontalBar() ? kScrollBarExtent : 0);
}

void StatusPageScroller::updateScrollBars()
{
    const bool horizontal = needsHorizontalBar();
    const int viewHeight = this->viewHeight();
    const int width = m_page.width();
    m_vBar->setGeometry(width - kScrollBarExtent, 0, kScrollBarExtent, viewHeight);
    m_vBar->setPageStep(std::max(viewHeight, 1));
    // A new range can change the bar's value, and its signal would scroll the rows in the middle
    // of this update.
    m_vBar->blockSignals(true);
    m_vBar->setRange(0, std::max(0, kContentHeight - viewHeight));
    m_vBar->setValue(m_vOffset);
    m_vBar->blockSignals(false);
    if (horizontal) {
        m_hBar->setGeometry(0, m_page.height() - kScrollBarExtent, width - kScrollBarExtent, kScrollBarExtent);
        m_hBar->blockSignals(true);
        m_hBar->setRange(0, std::max(0, m_contentWidth - 24 - width));
        m_hBar->setPageStep(std::max(width, 1));
        m_hBar->setValue(m_hOffset);
        m_hBar->blockSignals(false);
        m_hBar->show();
    } else {
        m_hBar->hide();
        // Without a bar the user could not scroll back, so the rows return to the left edge.
        if (m_hOffset != 0) {
            m_hOffset = 0;
            layoutRows();
        }
    }
}

// Rounds up, as a row cut at the top does not count: with rows 25 high, offset 25 gives row 1 and
// offset 30 row 2.
int StatusPageScroller::firstFullyVisibleRow() const { return (m_vOffset + kRowHeight - 1) / kRowHeight; }

int StatusPageScroller::lastFullyVisibleRow() const
{
    const int h = viewHeight();
    if (h < kRowHeight)
        return firstFullyVisibleRow();
    // With offset 30 and a view of 100, 130 / 25 - 1 gives row 4, which ends at 125.
    return (m_vOffset + h) / kRowHeight - 1;
}

void StatusPageScroller::scrollVerticallyBy(int pixels)
{
    const int maxOffset = std::max(0, kContentHeight - viewHeight());
    const int next = std::clamp(m_vOffset + pixels, 0, maxOffset);
    if (next == m_vOffset)
        return;
    m_vOffset = next;
    layoutRows();
    m_vBar->blockSignals(true);
    m_vBar->setValue(m_vOffset);
    m_vBar->blockSignals(false);
}

void StatusPageScroller::scrollHorizontallyTo(int offset)
{
    const int next = std::clamp(offset, 0, std::max(0, m_hBar->maximum()));
    if (next == m_hOffset)
        return;
    m_hOffset = next;
    layoutRows();
}

void StatusPageScroller::setContentWidth(int width)
{
    m_contentWidth = width;
    updateScrollBars();
}

void StatusPageScroller::scrollRowIntoView(int index)
{
    if (index < 0 || index >= CQKBBaseForm::kRowCount)
        return;
    const int h = viewHeight();
    if (index >= firstFullyVisibleRow() && index <= lastFullyVisibleRow())
        return;
    // A row above the view is aligned with its top, one below with its bottom: row 10 in a view of
    // 100 with rows 25 high gives offset 250 + 25 - 100 = 175.
    if (index < firstFullyVisibleRow())
        scrollVerticallyBy(index * kRowHeight - m_vOffset);
    else
        scrollVerticallyBy(index * kRowHeight + kRowHeight - h - m_vOffset);
}

void StatusPageScroller::pageResized()
{
    updateScrollBars();
    // A distance of 0 still applies the clamp. With 82 rows 25 high, a view growing from 500 to
    // 700 at offset 1550 is pulled back to 1350.
    scrollVerticallyBy(0);
    const int maxOffset = std::max(0, kContentHeight - viewHeight());
    if (m_vOffset > maxOffset) {
        m_vOffset = maxOffset;
        layoutRows();
    }
}
