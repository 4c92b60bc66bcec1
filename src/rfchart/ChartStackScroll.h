#pragma once
// The scrolling of a view's chart stack: the vertical bar moves through the
// stack in chart steps, the horizontal bar through a chart narrower than its
// nominal width; what is hidden above, below and to the left.
class CStatusRecoderView;
class QScrollBar;

class ChartStackScroll {
public:
    static constexpr int kScrollBarExtent = 17;

    // The vertical scroll requests (line, page, thumb) in chart steps.
    enum ScrollRequest { LineUp, LineDown, PageUp, PageDown, Thumb };

    explicit ChartStackScroll(CStatusRecoderView& view);
    ChartStackScroll(const ChartStackScroll&) = delete;
    ChartStackScroll& operator=(const ChartStackScroll&) = delete;

    // Made after the charts, so that they are the view's last children.
    void CreateBars();
    // The bars for a stack `stackHeight` pixels high, shown where needed.
    void UpdateScrollBars(int stackHeight);
    void ScrollVertically(ScrollRequest request, int thumb = 0);
    // The bars stay above the charts.
    void RaiseBars();

    QScrollBar* verticalBar() const { return m_vbar; }
    QScrollBar* horizontalBar() const { return m_hbar; }
    int hiddenAbove() const { return m_hiddenAbove; }
    int hiddenBelow() const { return m_hiddenBelow; }
    int hiddenLeft() const { return m_hposition; }
    int stackedHeight() const { return m_totalHeight; }

private:
    CStatusRecoderView& m_view;
    QScrollBar* m_vbar = nullptr;
    QScrollBar* m_hbar = nullptr;
    int m_hiddenAbove = 0, m_hiddenBelow = 0, m_page = 0, m_totalHeight = 0, m_position = 0;
    int m_hposition = 0;
};
