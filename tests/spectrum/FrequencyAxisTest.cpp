#include "common/AxisExpectation.h"
#include "spectrum/FrequencyAxis.h"
#include "spectrum/GraphPainting.h"

#include <gtest/gtest.h>

namespace {

std::vector<TvChannelRow> rows(std::initializer_list<int> starts, int width)
{
    std::vector<TvChannelRow> v;
    int axis = 0;
    for (int s : starts) {
        TvChannelRow r;
        r.startFreq = static_cast<quint16>(s);
        r.endFreq = static_cast<quint16>(s + width);
        r.width = static_cast<quint8>(width);
        r.tvChannelName = QString::number(s);
        r.axisStart = axis;
        axis += width;
        v.push_back(r);
    }
    TvChannelRow closing = v.back();
    closing.startFreq = closing.endFreq;
    closing.width = 0;
    closing.axisStart = axis;
    v.push_back(closing);
    return v;
}

} // namespace

TEST(FrequencyAxis, RegionOneHidesThe1253LabelAtWideScales)
{
    const auto tv = rows({1247, 1253}, 6);
    auto table = tv; // the previous row cannot be selected: its name shows below too
    table[0].selectEnable = 0;
    struct Case { int region, scale; bool lowerName, label; };
    for (const Case& c : {Case{1, 0, false, false}, Case{1, 1, false, false}, Case{1, 2, false, true},
                          Case{1, 3, true, true}, Case{1, 5, true, true}, Case{3, 0, true, true}}) {
        const graphpaint::Boundary b = graphpaint::BoundaryOf(table, 1, 100, 40, true, 1253, c.region, c.scale);
        EXPECT_EQ(b.previousName, QStringLiteral("1247"));
        EXPECT_FALSE(b.previousSelectable);
        EXPECT_EQ(!b.hideLowerName, c.lowerName) << c.region << "/" << c.scale;
        EXPECT_EQ(!b.hideLabel, c.label) << c.region << "/" << c.scale;
    }
    const graphpaint::Boundary other = graphpaint::BoundaryOf(table, 1, 100, 40, true, 1247, 1, 0);
    EXPECT_FALSE(other.hideLabel);
}

TEST(FrequencyAxis, VisiblePositionsAndColumns)
{
    const auto tv = rows({470, 476, 482, 488}, 6);
    // Nothing when the visible span is empty.
    EXPECT_TRUE(VisibleTvPositions(tv, 0, 4, 0, 3).empty());
    const VisibleTvRange all = VisibleTvPositions(tv, 0, 4, 72, 2);
    EXPECT_EQ(all.last, 3);
    EXPECT_TRUE(all.cut);
    // Columns of a position end at the grid; the closing one holds its own.
    const ColumnRange first = TvColumns(tv, 0, 4, 470, 10000);
    EXPECT_EQ(first.begin, 0);
    EXPECT_EQ(first.end, 240);
    EXPECT_EQ(TvColumns(tv, 3, 4, 470, 800).end, 800);
    const ColumnRange closing = TvColumns(tv, 4, 4, 470, 10000);
    EXPECT_EQ(closing.begin, 960);
    EXPECT_EQ(closing.end, 961);
    EXPECT_EQ(TvColumns(tv, 9, 4, 470, 10000).end, 0);
}

// Channels follow each other on the axis whatever lies between them: a gap
// of 40 MHz after 566 takes no room, and the left edge finds the channel it
// cuts by the widths alone.
TEST(FrequencyAxis, ChannelsAfterAGapContinueTheAxis)
{
    const auto tv = rows({470, 518, 606, 654}, 48);
    const int span = 72;
    const auto x = [&](double mhz, int b, int scroll) { return AxisX(tv, mhz, b, scroll, span, 714); };
    // Where the rows alone place a frequency: the widths before its row, and
    // its distance into the row.
    const auto expected = [&](qint64 kHz, int scroll) {
        return axistest::xOf(*axistest::axisMHz(tv, 4, kHz), scroll, span);
    };
    struct Point { double mhz; int b, scroll; qint64 kHz; };
    for (const Point& c : {Point{566, 1, 0, 606000}, Point{606, 2, 0, 606000}, Point{630.5, 2, 0, 630500},
                           Point{470, 0, 0, 470000}, Point{701, 3, 192 - span, 701000}, Point{660, 3, 120, 660000}}) {
        EXPECT_EQ(x(c.mhz, c.b, c.scroll), expected(c.kHz, c.scroll)) << c.mhz << " in row " << c.b;
    }
    // The end of the last row, as its own boundary and as the closing row's start.
    const int end = axistest::xOf(axistest::axisLength(tv, 4), 120, span);
    EXPECT_EQ(x(702, 3, 120), end);
    EXPECT_EQ(x(702, 4, 120), end);
    // The last MHz lies inside the span at the end of the axis.
    EXPECT_LT(x(701, 3, 192 - span), 714);
    EXPECT_GT(x(701, 3, 192 - span), 0);
    struct Case { int p, at, first; };
    for (const Case& c : {Case{0, 0, 0}, Case{47, 0, 0}, Case{48, 1, 0}, Case{96, 2, 1}, Case{191, 3, 2},
                          Case{192, -1, -1}, Case{-1, -1, -1}}) {
        EXPECT_EQ(TvAtAxisPosition(tv, 4, c.p), c.at) << c.p;
        EXPECT_EQ(FirstTvAtAxisPosition(tv, 4, c.p), c.first) << c.p;
    }
    // Only the rows counted take part.
    EXPECT_EQ(TvAtAxisPosition(tv, 2, 96), -1);
}
