#include "chplan/CPA_Graph.h"
#include "chplan/CPA_Step8.h"
#include "chplan/ChannelPlanAdvisor.h"
#include "chplan/CpaGraphView.h"
#include "chplan/CpaPages.h"
#include "common/AxisExpectation.h"
#include "common/Screenshot.h"
#include "config/Config.h"
#include "controls/CustomXTListCtrl.h"
#include "model/CpaConfig.h"
#include "model/CpaPresetDatabase.h"
#include "platform/ModalSeam.h"
#include "spectrum/GraphFixture.h"
#include "spectrum/StaticGraph.h"

#include <QScrollBar>
#include <QSlider>
#include <QTest>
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

// A frequency's column is the whole axis MHz it stands in: the fixture's
// rows of 6 MHz from 470 MHz lie side by side from column 0, the last one
// (704-710 MHz) from column 234 to 239 like every other.
TEST(CpaGraph, FrequencyToColumn)
{
    Graph g;
    struct Case { qint32 kHz; int column; };
    for (const Case& c : {Case{469000, -1}, Case{470000, 0}, Case{473000, 3}, Case{476000, 6}, Case{481999, 11},
                          Case{704000, 234}, Case{706500, 236}, Case{709000, 239}, Case{709999, 239},
                          Case{710000, -1}}) {
        EXPECT_EQ(g.graph.FrequencyToColumn(c.kHz), c.column) << c.kHz;
    }
}

// "Show channel in graph" at the narrowest scale: a channel in the column
// right after the page, or right before it, lies mostly outside the plot;
// the graph scrolls to it and draws it highlighted where the rows place it.
TEST(CpaGraph, ShowChannelInGraphBringsAChannelBesideThePageIntoView)
{
    Region region;
    ChannelPlanAdviserModel& m = region.model();
    CpaParameterDatabase& p = region.params();
    QWidget dialog;
    CpaGraphView view(dialog, m);
    auto* scroll = dialog.findChild<QScrollBar*>(QStringLiteral("1728"));
    ASSERT_NE(scroll, nullptr);
    view.SetZoom(5);
    ASSERT_EQ(view.VisibleColumns(5), 6);
    struct Case { qint32 kHz; int first; };
    for (const Case& c : {Case{476500, 0}, Case{479100, 10}, Case{705900, 228}}) {
        const CpaFormatRow row = channelRow(c.kHz);
        m.availableChannels = {&row};
        m.availableFirstIndex = firstIndexes(m.availableChannels, p.tvChannelCount);
        view.ScrollTo(c.first);
        ASSERT_EQ(scroll->value(), c.first);
        view.ShowChannelInGraph(0);
        const std::optional<double> axis = axistest::axisMHz(p.tvChannels, p.tvChannelCount, c.kHz);
        ASSERT_TRUE(axis.has_value());
        const int x = axistest::xOf(*axis, scroll->value(), 6);
        EXPECT_GE(x, 0) << c.kHz << " from column " << c.first << ", now " << scroll->value();
        ASSERT_LT(x, view.graph().plotWidth) << c.kHz << " from column " << c.first << ", now " << scroll->value();
        const QImage* picture = view.graph().CachedBitmap();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->pixelColor(view.graph().plotLeft + x, 30), QColor(255, 255, 255)) << c.kHz;
        m.availableChannels.clear();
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
    const int axisLength = axistest::axisLength(params.tvChannels, params.tvChannelCount);
    EXPECT_EQ(view.MaxColumn(), axisLength - 1);

    CCPA_Graph& graph = view.graph();
    model.header().channelsFlag = 1;
    for (const TargetBandRow& band : params.targetBands) {
        for (const qint32 kHz : {qint32(band.startFreq) * 1000, qint32(band.endFreq) * 1000 - 25}) {
            const std::optional<double> axis = axistest::axisMHz(params.tvChannels, params.tvChannelCount, kHz);
            ASSERT_TRUE(axis.has_value()) << kHz << " lies in a row";
            EXPECT_EQ(graph.FrequencyToColumn(kHz), int(*axis)) << kHz;
            // A channel there, highlighted, is drawn where the rows place it.
            CpaFormatRow channel;
            channel.frequencyKHz = kHz;
            model.availableChannels = {&channel};
            model.availableFirstIndex = graphfixture::firstIndexes({}, params.tvChannelCount);
            for (int k = 0; k < params.tvChannelCount; ++k)
                if (params.tvChannels[size_t(k)].startFreq * 1000 <= kHz && kHz < params.tvChannels[size_t(k)].endFreq * 1000)
                    model.availableFirstIndex[size_t(k)] = 0;
            graph.highlightKHz = kHz;
            bool inView = false;
            for (int p = scroll->minimum(); !inView; p = std::min(p + std::max(1, scroll->pageStep() / 4), scroll->maximum())) {
                scroll->setValue(p);
                view.Redraw();
                const int x = axistest::xOf(*axis, scroll->value(), 72);
                inView = x >= 0 && x < graph.plotWidth
                         && graph.CachedBitmap()->pixelColor(graph.plotLeft + x, 30) == QColor(255, 255, 255);
                if (p == scroll->maximum())
                    break;
            }
            EXPECT_TRUE(inView) << "region " << region << ", " << band.bandNameRange.toStdString() << ", " << kHz;
            model.availableChannels.clear();
        }
    }
}

// "Show channel in graph" at the narrowest scale, from step 8's list of the
// wizard on the region's shipped tables: the lowest and the highest channel
// of the last band come into the plot, highlighted where the rows place them.
TEST_P(ShippedAdviserAxis, ShowChannelInGraphAtTheNarrowestScaleBringsTheLastBandIntoView)
{
    const int region = GetParam();
    CpaPresetDatabase presets;
    ASSERT_GT(presets.Load(tree, chpfixture::programFolder(), chpfixture::shippedCpa(region)), 0);
    CpaParameterDatabase params(&presets, &tree, chpfixture::shippedParameterTables(region), host);
    params.Reset(CpaParameterKind::TargetBand);
    params.Reset(CpaParameterKind::TvChannel);
    params.Reset(CpaParameterKind::ScanParameter);
    ASSERT_TRUE(host.databaseErrors.empty());
    platform::ModalSeam::Script seam{[](QDialog&) { return 1; }};
    ResetCpaConfiguration(quint8(region));
    auto wizard = std::make_unique<CChannelPlanAdvisor>(params, &presets, CChannelPlanAdvisor::Services{});

    // The last band's lowest and highest preset channels, in frequency order.
    const TargetBandRow& last = params.targetBands.back();
    const CpaFormatRow* lowest = nullptr;
    const CpaFormatRow* highest = nullptr;
    for (const auto& [kHz, row] : presets.rowsByFrequency)
        if (qint64(last.startFreq) * 1000 <= kHz && kHz < qint64(last.endFreq) * 1000) {
            lowest = lowest ? lowest : &row;
            highest = &row;
        }
    ASSERT_NE(lowest, nullptr);
    ASSERT_LT(lowest->frequencyKHz, highest->frequencyKHz);
    ChannelPlanAdviserModel& m = wizard->model();
    m.availableChannels = {lowest, highest};
    m.availableFirstIndex.assign(size_t(params.tvChannelCount) + 1, -1);
    for (int i = 1; i >= 0; --i)
        for (int k = 0; k < params.tvChannelCount; ++k) {
            const TvChannelRow& r = params.tvChannels[size_t(k)];
            if (r.startFreq * 1000 <= m.availableChannels[size_t(i)]->frequencyKHz
                && m.availableChannels[size_t(i)]->frequencyKHz < r.endFreq * 1000)
                m.availableFirstIndex[size_t(k)] = i;
        }
    m.header().channelsFlag = 1;
    m.step8Rebuild = true;
    wizard->GoToStep(8);
    wizard->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));

    auto* slider = wizard->findChild<QSlider*>(QStringLiteral("1729"));
    auto* scroll = wizard->findChild<QScrollBar*>(QStringLiteral("1728"));
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(scroll, nullptr);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_End);
    ASSERT_EQ(wizard->graphView().zoom(), 5) << "the narrowest scale";
    const int span = region <= 2 ? 6 : 8;

    CCustomXTListCtrl& list = wizard->pages().step8().channelList();
    ASSERT_EQ(list.topLevelItemCount(), 2);
    const CCPA_Graph& graph = wizard->graph();
    for (int row : {1, 0, 1}) {
        const qint32 kHz = m.availableChannels[size_t(row)]->frequencyKHz;
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.topLevelItem(row)).center());
        ASSERT_EQ(graph.highlightKHz, kHz);
        const std::optional<double> axis = axistest::axisMHz(params.tvChannels, params.tvChannelCount, kHz);
        ASSERT_TRUE(axis.has_value());
        const int x = axistest::xOf(*axis, scroll->value(), span);
        EXPECT_GE(x, 0) << "region " << region << ", " << kHz << " kHz with the scroll bar at " << scroll->value();
        ASSERT_LT(x, graph.plotWidth) << "region " << region << ", " << kHz << " kHz with the scroll bar at "
                                      << scroll->value();
        EXPECT_EQ(graph.CachedBitmap()->pixelColor(graph.plotLeft + x, 30), QColor(255, 255, 255))
            << "region " << region << ", " << kHz << " kHz highlighted at x " << graph.plotLeft + x;
    }
    saveScreenshot(*wizard, QStringLiteral("adviser-step8-top-of-the-last-band-region-%1").arg(region));
    wizard.reset();
    ResetCpaConfiguration(quint8(region));
}

INSTANTIATE_TEST_SUITE_P(Regions, ShippedAdviserAxis, ::testing::Values(1, 2, 3, 4));
