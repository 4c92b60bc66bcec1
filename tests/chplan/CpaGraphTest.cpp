#include "chplan/CPA_Graph.h"
#include "chplan/CpaGraphView.h"
#include "common/Screenshot.h"
#include "config/Config.h"
#include "spectrum/GraphFixture.h"
#include "spectrum/StaticGraph.h"

#include <QScrollBar>
#include <QWidget>
#include <gtest/gtest.h>

using namespace graphfixture;

namespace {

struct Graph {
    Region region;
    int scale = 0;
    CStaticGraph canvas;
    CCPA_Graph graph{region.model(), &canvas};
    Graph()
    {
        graph.scalePosition = &scale;
        canvas.SetOwnerGraph(&graph);
    }
    int xOf(qint32 kHz) { return graph.plotLeft + graph.FrequencyToXKHz(kHz, tvOf(kHz)); }
};

} // namespace

TEST(CpaGraph, SpanTableByRegionAndScale)
{
    Graph g;
    struct Case { int region, scale, span; };
    for (const Case& c : {Case{3, 0, 72}, Case{3, 3, 16}, Case{3, 5, 8}, Case{1, 3, 18}, Case{1, 5, 6},
                          Case{4, 4, 12}, Case{2, 1, 48}}) {
        g_location = c.region;
        g.scale = c.scale;
        EXPECT_EQ(g.graph.SpanMHz(), c.span) << c.region << "/" << c.scale;
        // The plot shows the span plus 3 % of it on each side.
        const double s = c.span;
        EXPECT_EQ(g.graph.FrequencyToXKHz((470 - 0.03 * s) * 1000, 0), 0);
        EXPECT_NEAR(g.graph.FrequencyToXKHz((470 + 1.03 * s) * 1000, 0), 714, 1);
        EXPECT_EQ(g.graph.FrequencyToX(470 + c.span / 2, 0),
                  static_cast<int>((c.span / 2 + 0.03 * s) * 714 / (1.06 * s)));
    }
}

TEST(CpaGraph, ScrollPositionPicksTheChannelCutByTheLeftEdge)
{
    Graph g;
    g.graph.SetScrollPosition(0); // table entry 0
    EXPECT_EQ(g.graph.firstTv, 0);
    EXPECT_EQ(g.graph.scrollMHz, 0);
    g.graph.SetScrollPosition(100); // inside TV position 16
    EXPECT_EQ(g.graph.scrollMHz, 100);
    EXPECT_EQ(g.graph.firstTv, 15);
    EXPECT_EQ(g.graph.FrequencyToX(570, 16), static_cast<int>((0 + 0.03 * 72) * 714 / (1.06 * 72)));
    g.graph.SetScrollPosition(10000); // past the table: nothing changes
    EXPECT_EQ(g.graph.scrollMHz, 100);
    EXPECT_EQ(g.graph.firstTv, 15);
}

TEST(CpaGraph, FrequencyToColumn)
{
    Graph g;
    struct Case { qint32 kHz; int column; };
    for (const Case& c : {Case{469000, -1}, Case{470000, 0}, Case{473000, 2}, Case{476000, 6}, Case{481999, 10},
                          Case{704000, 234}, Case{709000, 234}, Case{710000, -1}}) {
        EXPECT_EQ(g.graph.FrequencyToColumn(c.kHz), c.column) << c.kHz;
    }
}

TEST(CpaGraph, VisiblePositionsAndGuards)
{
    Graph g;
    VisibleTvRange v = g.graph.VisibleTvPositions();
    EXPECT_EQ(v.first, 0);
    EXPECT_EQ(v.last, 14); // twelve 6 MHz channels fill 72 MHz, two more drawn
    EXPECT_FALSE(v.cut);
    g.graph.SetScrollPosition(186);
    v = g.graph.VisibleTvPositions();
    EXPECT_EQ(v.first, 30);
    EXPECT_EQ(v.last, 39);
    EXPECT_TRUE(v.cut);

    EXPECT_EQ(g.graph.GuardPixels(250), 2); // 714 / (72 x 1060) x 250
    EXPECT_EQ(g.graph.GuardPixels(0), 0);
    g.scale = 5;
    EXPECT_EQ(g.graph.GuardPixels(250), 28);
    EXPECT_EQ(g.graph.ThresholdY(), 184 - 28 - 1);
}

TEST(CpaGraph, RenderShowsThresholdInUseAndChannelsInPlace)
{
    Graph g;
    g.graph.highlightKHz = static_cast<qint32>(kHighlightKHz);
    g.graph.Draw(0);
    const QImage* picture = g.graph.CachedBitmap();
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->size(), QSize(806, 196));
    EXPECT_EQ(g.canvas.CachedBitmap(), picture);
    savePicture(picture, "cpa-graph");

    // The threshold line where nothing else is drawn (over TV position 6).
    const QColor threshold = picture->pixelColor(g.xOf(507500), g.graph.ThresholdY());
    EXPECT_EQ(threshold, QColor(50, 50, 255));
    // A TV channel in use is filled red over the plot.
    const QColor inUse = picture->pixelColor(g.xOf(483500), 30);
    EXPECT_GT(inUse.red(), 120);
    EXPECT_LT(inUse.green(), 40);
    // Available, unavailable and highlighted channels.
    EXPECT_EQ(picture->pixelColor(g.xOf(497125), 30), QColor(0, 200, 70));
    EXPECT_EQ(picture->pixelColor(g.xOf(508000), 30), QColor(45, 66, 49));
    EXPECT_EQ(picture->pixelColor(g.xOf(515500), 30), QColor(255, 255, 255));
    EXPECT_EQ(picture->pixelColor(g.xOf(515500) + 1, 30), QColor(116, 116, 116));
    // A peak of level 1 has no vertical line, only its guard line at the bottom.
    EXPECT_EQ(picture->pixelColor(g.xOf(506000), 150), QColor(29, 29, 29));
    EXPECT_NE(picture->pixelColor(g.xOf(506000), 182), QColor(29, 29, 29));

    // Without the header's flags only the axis is left.
    g.region.model().header().channelsFlag = 0;
    g.graph.Draw(0);
    EXPECT_EQ(g.graph.CachedBitmap()->pixelColor(g.xOf(530000), 30), QColor(29, 29, 29));
}

TEST(CpaGraph, WalksStayInsideListsAndGridWhateverTheTablesHold)
{
    Graph g;
    ChannelPlanAdviserModel& m = g.region.model();
    // Stale tables: a first index past the list, one pointing into an
    // earlier TV channel, and a table shorter than the TV positions.
    m.availableFirstIndex.assign(3, 0);
    m.availableFirstIndex[1] = 100;
    m.unavailableFirstIndex = {0};
    m.availability.peaks[60000] = CpaPeak{2000000, 40}; // a column beyond the grid
    m.availability.otherDevices[65535] = 2000000;
    g.graph.SetScrollPosition(186);
    g.graph.Draw(0);
    g.graph.SetScrollPosition(0);
    g.graph.Draw(0);
    // Channel 472.000 of TV 0 is drawn once from position 0's walk, and
    // position 2's stale index (0) draws nothing outside its channel.
    EXPECT_EQ(g.graph.CachedBitmap()->pixelColor(g.xOf(472000), 30), QColor(0, 200, 70));
    EXPECT_EQ(g.graph.CachedBitmap()->pixelColor(g.xOf(530000), 30), QColor(29, 29, 29));
}

using ShippedAdviserAxis = adviserfixture::ShippedRegionTest;

// The adviser's graph over each region's shipped tables: the first and the
// top MHz of every target band have a column on the axis and come into the
// plot at some position of the graph's scroll bar, at the widest scale.
TEST_P(ShippedAdviserAxis, EveryTargetBandHasColumnsTheScrollBarReaches)
{
    const int region = GetParam();
    CpaParameterDatabase params(nullptr, nullptr, chpfixture::shippedParameterTables(region), host);
    params.Reset(CpaParameterKind::TargetBand);
    params.Reset(CpaParameterKind::TvChannel);
    params.Reset(CpaParameterKind::ScanParameter);
    ASSERT_TRUE(host.databaseErrors.empty());
    ChannelPlanAdviserModel model(params, nullptr);
    QWidget dialog;
    CpaGraphView view(dialog, model);
    auto* scroll = dialog.findChild<QScrollBar*>(QStringLiteral("1728"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(view.MaxColumn(), params.tvChannels.back().axisStart - 1);

    CCPA_Graph& graph = view.graph();
    for (const TargetBandRow& band : params.targetBands) {
        for (const qint32 kHz : {qint32(band.startFreq) * 1000, qint32(band.endFreq) * 1000 - 25}) {
            const int column = graph.FrequencyToColumn(kHz);
            EXPECT_GE(column, 0) << kHz;
            EXPECT_LE(column, view.MaxColumn()) << kHz;
            const int tv = params.gridMap[size_t(kHz / 25 - params.firstMHz * 40)];
            bool inView = false;
            for (int p = scroll->minimum(); !inView; p = std::min(p + std::max(1, scroll->pageStep() / 4), scroll->maximum())) {
                scroll->setValue(p);
                const int x = graph.FrequencyToXKHz(kHz, tv);
                inView = x >= 0 && x < graph.plotWidth;
                if (p == scroll->maximum())
                    break;
            }
            EXPECT_TRUE(inView) << "region " << region << ", " << band.bandNameRange.toStdString() << ", " << kHz;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Regions, ShippedAdviserAxis, ::testing::Values(1, 2, 3, 4));
