// Scan points onto a trace map: the grid, peak hold, and each TV channel's
// lowest column.
#include "spectrum/SpectrumTraceMap.h"

#include <gtest/gtest.h>

namespace {

// 470-471 MHz: 40 columns, the first 20 in TV position 0, the rest in 1.
std::vector<quint8> columns()
{
    std::vector<quint8> tv(40, 0);
    std::fill(tv.begin() + 20, tv.end(), 1);
    return tv;
}

TEST(TracePoint, PeakHoldKeepsTheHigherLevelWithoutItTheNewest)
{
    const auto tv = columns();
    for (bool peakHold : {true, false}) {
        SpectrumTraceMap map;
        map.resizeTvTable(2);
        EXPECT_EQ(map.AddPoint(470250, 30, 470, tv, peakHold), 10);
        EXPECT_EQ(map.AddPoint(470250, 20, 470, tv, peakHold), 10);
        EXPECT_EQ(map.points.at(10).level, peakHold ? 30 : 20) << peakHold;
        map.AddPoint(470250, 40, 470, tv, peakHold);
        EXPECT_EQ(map.points.at(10).level, 40) << peakHold;
    }
}

TEST(TracePoint, OffTheGridOrWithoutLevelIsIgnored)
{
    const auto tv = columns();
    SpectrumTraceMap map;
    map.resizeTvTable(2);
    bool taken = true;
    EXPECT_EQ(map.AddPoint(469975, 30, 470, tv, true, &taken), 0);
    EXPECT_FALSE(taken);
    EXPECT_EQ(map.AddPoint(471000, 30, 470, tv, true, &taken), 0); // column 40: beyond the grid
    EXPECT_EQ(map.AddPoint(470100, 255, 470, tv, true, &taken), 0);
    EXPECT_TRUE(map.points.empty());
    EXPECT_EQ(map.AddPoint(470000, 0, 470, tv, false, &taken), 0); // column 0, level 0 stored
    EXPECT_TRUE(taken);
    EXPECT_EQ(map.points.at(0).level, 0);
}

TEST(TracePoint, EachTvChannelKeepsItsLowestColumn)
{
    const auto tv = columns();
    SpectrumTraceMap map;
    map.resizeTvTable(2);
    map.AddPoint(470750, 10, 470, tv, true); // column 30
    map.AddPoint(470550, 10, 470, tv, true); // column 22
    map.AddPoint(470100, 10, 470, tv, true); // column 4
    EXPECT_EQ(map.tvFirstColumn, (std::vector<int>{4, 22, -1}));
}

} // namespace
