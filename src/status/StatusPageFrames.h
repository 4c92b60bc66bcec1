#pragma once
// A status page's paint frames. Statuses come 20 times a second per
// receiver: a row whose picture changed asks for a paint, and the page paints
// every row that asked once a frame, of each only its changed live columns
// unless its texts changed too.
#include <bitset>

class CQKBBaseForm;
class CQKBForm;

class StatusPageFrames {
public:
    static constexpr int kTimerFrame = 410; // the page's timer
    static constexpr int kFrameMs = 40;
    static constexpr int kRows = 82;

    explicit StatusPageFrames(CQKBBaseForm& page) : m_page(page) {}

    // The row is repainted with the next frame; whole when `whole`.
    void request(const CQKBForm& row, bool whole);
    // The page's frame timer fired.
    void paintFrame();

private:
    CQKBBaseForm& m_page;
    std::bitset<kRows> m_dirtyRows;
    std::bitset<kRows> m_wholeRows;
};
