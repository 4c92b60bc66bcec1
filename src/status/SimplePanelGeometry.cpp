/*
 * Computes the rectangles of a panel's parts from its display word and scale. The constructor
 * clamps the scale and works out width and stack once, and the methods combine these with tables
 * that hold one entry per scale, 0 to 2. No method changes them, so another word or scale needs a
 * new object.
 */
#include "status/SimplePanelGeometry.h"

#include <algorithm>

namespace {
constexpr int kMargin[] = {4, 4, 4};
constexpr int kButtonSize[] = {26, 26, 52};
constexpr int kMeterSegment[] = {6, 17, 16};
constexpr int kMeterGap[] = {2, 3, 4};
// AF bar and state texts: x without and with the Mute button.
constexpr int kBarX[2][3] = {{25, 25, 50}, {41, 41, 82}};
constexpr int kStateX[2][3] = {{22, 22, 44}, {38, 38, 76}};
} // namespace

// Width and stack are computed from m_scale, so it must stay declared before them in the class.
SimplePanelGeometry::SimplePanelGeometry(std::uint16_t word, int scale)
    : m_word(word), m_scale(std::clamp(scale, 0, kSimpleScaleCount - 1)), m_width(SimplePanelWidth(m_scale)),
      m_stack(ComputeSimpleStack(word, m_scale))
{
}

int SimplePanelGeometry::margin() const { return kMargin[m_scale]; }

QRect SimplePanelGeometry::numberRect() const { return QRect(0, 0, m_width, m_stack.numberBox); }

QRect SimplePanelGeometry::labelRect(int y) const
{
    return QRect(margin(), y, m_width - 2 * margin(), heights().label);
}

QRect SimplePanelGeometry::boxRect(int y, int height) const
{
    return QRect(margin(), y, m_width - 2 * margin(), height - 2);
}

QRect SimplePanelGeometry::graphRect() const
{
    return QRect(margin(), m_stack.graph, m_width - 2 * margin(), heights().graph - 4);
}

QRect SimplePanelGeometry::metersRect() const
{
    return QRect(margin(), m_stack.meters, m_width - 2 * margin(), heights().meters - 4);
}

QRect SimplePanelGeometry::meterSegmentRect(int meter, int segment) const
{
    const int s = m_scale;
    const QRect area = metersRect();
    const int inner = m_width - 2 * margin();
    const int bottom = area.bottom() - (kLetterFont[s] + 2);
    // Segment 0 is the lowest and ends just above the letter cell. At scale 0 the pitch is 6 + 2 =
    // 8, so segment 0 starts at bottom - 6 and segment 1 at bottom - 14.
    const int y = bottom - (segment + 1) * (kMeterSegment[s] + kMeterGap[s]) + kMeterGap[s];
    return QRect(area.left() + 4 + meter * (inner / 2), y, inner / 2 - 8, kMeterSegment[s]);
}

QRect SimplePanelGeometry::meterLetterRect(int meter) const
{
    const QRect area = metersRect();
    const int inner = m_width - 2 * margin();
    const int letterHeight = kLetterFont[m_scale] + 2;
    return QRect(area.left() + 4 + meter * (inner / 2), area.bottom() - letterHeight, inner / 2 - 8, letterHeight);
}

QRect SimplePanelGeometry::stateRect() const
{
    const int stateX = kStateX[shows(kSsvMuteButton) ? 1 : 0][m_scale];
    return QRect(stateX, m_stack.block, m_width - margin() - stateX, heights().block - 4);
}

QRect SimplePanelGeometry::blockRect() const
{
    const int barX = kBarX[shows(kSsvMuteButton) ? 1 : 0][m_scale];
    const QRect bars(barX, m_stack.barFirst, m_width - margin() - barX, m_stack.barStep * 6 - 2);
    return stateRect().united(bars);
}

QRect SimplePanelGeometry::barRect(int segment) const
{
    const int barX = kBarX[shows(kSsvMuteButton) ? 1 : 0][m_scale];
    // Segments run from 0 to 2 upwards: with a step of 5, segment 0 starts 20 below barFirst and
    // is 8 high.
    const int y = m_stack.barFirst + (2 - segment) * m_stack.barStep * 2;
    return QRect(barX, y, m_width - margin() - barX, m_stack.barStep * 2 - 2);
}

QRect SimplePanelGeometry::batteryRect() const
{
    return QRect(0, m_stack.battery, m_width, std::max(0, m_stack.height - m_stack.battery));
}

QRect SimplePanelGeometry::muteButtonRect() const
{
    const int s = m_scale;
    // With the AF bar shown the button sits to its left: at scale 0 it ends at 8 + 26 = 34, before
    // the state texts at 38.
    const int x = shows(kSsvAfBar) ? (s == 2 ? 25 : 8) : (s == 2 ? 78 : 35);
    return QRect(x, m_stack.block, kButtonSize[s], kButtonSize[s]);
}
