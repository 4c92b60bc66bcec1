#pragma once
// Where each part of a simple-viewer panel sits, in the panel's own
// coordinates, for one scale and display word. The painter, the repaint
// regions and the hit tests all measure from here, so they never disagree.
#include "status/SimpleStatusLayout.h"

#include <QRect>
#include <QSize>
#include <cstdint>

class SimplePanelGeometry {
    static constexpr int kLetterFont[] = {16, 20, 32};

public:
    explicit SimplePanelGeometry(std::uint16_t word = 377, int scale = 0);

    int scale() const { return m_scale; }
    // The pixel size of the meters' "a"/"b" letters, which their cells are sized from.
    int letterFont() const { return kLetterFont[m_scale]; }
    std::uint16_t word() const { return m_word; }
    bool shows(std::uint16_t bit) const { return (m_word & bit) != 0; }
    const SimpleStack& stack() const { return m_stack; }
    const SimpleElementHeights& heights() const { return SimpleHeightsOf(m_scale); }
    int width() const { return m_width; }
    int height() const { return m_stack.height; }
    QSize size() const { return {m_width, m_stack.height}; }
    QRect rect() const { return {0, 0, m_width, m_stack.height}; }
    int margin() const;

    QRect numberRect() const;
    QRect labelRect(int y) const;
    QRect boxRect(int y, int height) const;
    QRect graphRect() const;
    QRect metersRect() const;
    QRect meterSegmentRect(int meter, int segment) const;
    QRect meterLetterRect(int meter) const;
    // The state display alone, and united with the AF bar inside it.
    QRect stateRect() const;
    QRect blockRect() const;
    // AF bar segment i, 0 the lowest.
    QRect barRect(int segment) const;
    QRect batteryRect() const;
    QRect muteButtonRect() const;

private:
    std::uint16_t m_word;
    int m_scale;
    int m_width;
    SimpleStack m_stack;
};
