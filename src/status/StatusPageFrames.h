#pragma once
// A status page's paint frames. Statuses come 20 times a second per
// receiver: a row whose picture changed asks for a paint, and the page paints
// every row that asked once a frame, of each only its changed live columns
// unless its texts changed too. The page paints its rows itself, all in one
// paint: a paint event of its own per row and frame cost more than the
// rows' drawing.
#include <QRect>

#include <bitset>
#include <utility>
#include <vector>

class CQKBBaseForm;
class CQKBForm;
class QRegion;

class StatusPageFrames {
public:
    static constexpr int kTimerFrame = 410; // the page's timer
    // A frame for each round of statuses: it joins the wake of the next polls.
    static constexpr int kFrameMs = 50;
    static constexpr int kRows = 82;

    explicit StatusPageFrames(CQKBBaseForm& page) : m_page(page) {}

    // The row is repainted with the next frame; whole when `whole`.
    void request(const CQKBForm& row, bool whole);
    // The page's frame timer fired.
    void paintFrame();
    // The page's paint: the rows in `region` (the page's coordinates) and
    // the page's ground beside them.
    void paint(const QRegion& region);

private:
    CQKBBaseForm& m_page;
    std::bitset<kRows> m_dirtyRows;
    std::bitset<kRows> m_wholeRows;
    std::vector<std::pair<int, QRect>> m_parts; // the paint's rectangles by row, kept between paints
};
