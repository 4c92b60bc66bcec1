/*
 * Turns raw channel values and a display word into the numbers a panel is drawn from.
 * SimpleMeterScale() makes a graph offset for one scale, and SimpleHistories keeps the latest of
 * them. ComputeSimpleStack() walks down the panel with a running y, taking heights and offsets
 * from two tables indexed by scale. The last two functions choose the AF bar segments and the
 * battery image.
 */
#include "status/SimpleStatusLayout.h"

#include <algorithm>
#include <cmath>

void SimpleHistories::push(const int values[kSimpleScaleCount])
{
    for (int s = 0; s < kSimpleScaleCount; ++s) {
        while (int(scale[s].size()) >= kSimpleHistoryMax)
            scale[s].pop_front();
        scale[s].push_back(values[s]);
    }
}

void SimpleHistories::clear()
{
    for (auto& h : scale)
        h.clear();
}

int SimpleMeterScale(int word, int scale)
{
    if (scale < 0 || scale >= kSimpleScaleCount || word == 5040)
        return 0;
    static constexpr int kTop[] = {6, 12, 13};
    if (word == 5039)
        return kTop[scale];
    // The factors are single-precision values used in double arithmetic:
    // 4989 gives 18 in Small, as the receivers' own displays show it.
    static constexpr double kMax[] = {44, 82, 88};
    static const double k1[] = {6.0f / 49.0f, 12.0f / 49.0f, 12.5f / 49.0f};
    static constexpr double c1[] = {19, 35, 38};
    static const double k2[] = {10.0f / 399.0f, 17.0f / 399.0f, 19.0f / 399.0f};
    static constexpr double c2[] = {9, 18, 19};
    static const double k3[] = {1.0f / 111.0f, 2.0f / 111.0f, 19.0f / 999.0f};
    // The ranges join at their ends: in Small 4540 gives 44 - 9 = 35 and 4940 gives 44 - 19 = 25,
    // so a constant changed in one range must be matched in its neighbour.
    double v;
    if (word >= 4940)
        v = kMax[scale] - ((word - 4940) * k1[scale] + c1[scale]);
    else if (word >= 4540)
        v = kMax[scale] - ((word - 4540) * k2[scale] + c2[scale]);
    else if (word >= 3540)
        v = kMax[scale] - (word - 3540) * k3[scale];
    else
        v = kMax[scale];
    return std::max(0, int(std::trunc(v)));
}

namespace {
constexpr SimpleElementHeights kHeights[] = {
    {20, 22, 54, 88, 22, 20, 38, 36},
    {24, 30, 92, 190, 30, 24, 60, 39},
    {36, 44, 108, 204, 44, 36, 76, 72},
};
struct Offsets {
    int ql, graph, meters, rf, afPeak, block, barFirst, barStep, battery, edge;
};
constexpr Offsets kOffsets[] = {
    {3, 2, 2, 4, 3, 2, 8, 5, 4, 6},
    {5, 2, 2, 5, 4, 2, 6, 4, 6, 9},
    {6, 4, 4, 6, 2, 4, 13, 9, 6, 14},
};
} // namespace

const SimpleElementHeights& SimpleHeightsOf(int scale)
{
    return kHeights[std::clamp(scale, 0, kSimpleScaleCount - 1)];
}

int SimplePanelWidth(int scale) { return scale == 2 ? 208 : 96; }
int SimpleLabelWidth(int scale) { return scale == 2 ? 200 : 95; }

SimpleStack ComputeSimpleStack(std::uint16_t word, int scale)
{
    scale = std::clamp(scale, 0, kSimpleScaleCount - 1);
    const SimpleElementHeights& h = kHeights[scale];
    const Offsets& o = kOffsets[scale];
    SimpleStack s;
    int pos = o.edge;
    if (word & kSsvNumber) {
        static constexpr int kBox[2][3] = {{34, 54, 82}, {74, 102, 153}};
        static constexpr int kFont[2][3] = {{34, 44, 80}, {54, 68, 108}};
        // Without labels the number takes a taller box, 74 instead of 34 in Small, and kStart
        // replaces the top edge as the y where the next row begins.
        const int alone = (word & (kSsvDeviceLabel | kSsvRowLabel)) ? 0 : 1;
        s.numberBox = kBox[alone][scale];
        s.numberFont = kFont[alone][scale];
        static constexpr int kStart[2][3] = {{38, 58, 90}, {78, 106, 161}};
        pos = kStart[alone][scale];
    }
    // An offset shifts only the element, not the rows after it. With just QL and battery in Small,
    // ql = 6 + 3 = 9, pos becomes 28, battery = 28 + 4 = 32, pos 64 and height 70.
    const auto place = [&](std::uint16_t bit, int& y, int offset, int height) {
        if (!(word & bit))
            return;
        y = pos + offset;
        pos += height;
    };
    place(kSsvDeviceLabel, s.deviceLabel, 0, h.label);
    place(kSsvRowLabel, s.rowLabel, 0, h.label);
    place(kSsvQl, s.ql, o.ql, h.ql);
    place(kSsvGraph, s.graph, o.graph, h.graph);
    place(kSsvMeters, s.meters, o.meters, h.meters);
    place(kSsvRf, s.rf, o.rf, h.rf);
    place(kSsvAfPeak, s.afPeak, o.afPeak, h.afPeak);
    // Mute button and AF bar share one row: either bit reserves its whole height, and both
    // together advance pos once.
    if (word & (kSsvMuteButton | kSsvAfBar)) {
        s.block = pos + o.block;
        s.barFirst = pos + o.barFirst;
        s.barStep = o.barStep;
        pos += h.block;
    }
    place(kSsvBattery, s.battery, o.battery, h.battery);
    s.height = pos + o.edge;
    return s;
}

int SimpleAfBarSegments(std::uint8_t afLevel, int audioType)
{
    // A lower level lights more segments: 20 gives 2 for type 1 but 1 for type 2.
    const int v = afLevel;
    if (audioType == 1)
        return v <= 3 ? 3 : v <= 20 ? 2 : v <= 36 ? 1 : 0;
    if (audioType == 2)
        return v <= 3 ? 3 : v <= 10 ? 2 : v <= 20 ? 1 : 0;
    return 0;
}

int SimpleBatteryImage(int segments, std::uint8_t dataValid, std::uint8_t batteryByte, bool phase)
{
    if (segments < 1 || dataValid != 1 || (batteryByte & 31) == 20)
        return -1;
    if ((batteryByte & 0xC0) == 0xC0)
        return phase ? 1 : -1;
    // One segment maps to image 0, which leaves image 1 to the blinking alarm above; from 2 to 8
    // the count is the index.
    return segments == 1 ? 0 : std::min(segments, 8);
}
