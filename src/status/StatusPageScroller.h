#pragma once
// Scrolls a status page's rows: the rows are laid out at their offsets, the
// two scroll bars follow the page's size and the content width, and the
// vertical offset stays within the page's rows.
#include <QPoint>

class CQKBBaseForm;
class QScrollBar;

class StatusPageScroller {
public:
    // Makes the scroll bars on the page; the rows are laid out once made.
    explicit StatusPageScroller(CQKBBaseForm& page);

    int verticalOffset() const { return m_vOffset; }
    int horizontalOffset() const { return m_hOffset; }
    void setContentWidth(int width);
    int contentWidth() const { return m_contentWidth; }
    void scrollVerticallyBy(int pixels);
    void scrollHorizontallyTo(int offset);
    // The first and last rows entirely in view.
    int firstFullyVisibleRow() const;
    int lastFullyVisibleRow() const;
    void scrollRowIntoView(int index);
    // The index of the row under a point of the page, -1 outside the rows.
    int rowIndexAt(const QPoint& pagePos) const;
    // After the page's resize: a page grown past the end scrolls back so
    // that the last row sits at the bottom.
    void pageResized();

    // Where a row lies on the page: the frames ask it of every changed row,
    // without the row widgets' own geometry (scattered, and cold by then).
    QPoint rowOrigin(int index) const;
    // Puts the rows made so far at their offsets, below the scroll bars.
    void layoutRows();
    // The mute buttons' layer stays over the rows, the scroll bars over it.
    void keepBarsOnTop();

private:
    void updateScrollBars();
    bool needsHorizontalBar() const;
    // The rows' part of the page, above the horizontal bar.
    int viewHeight() const;

    CQKBBaseForm& m_page;
    QScrollBar* m_vBar = nullptr;
    QScrollBar* m_hBar = nullptr;
    int m_vOffset = 0;
    int m_hOffset = 0;
    int m_contentWidth;
};
