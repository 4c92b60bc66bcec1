/*
 * Checks the frequency graph in two settings. The SaGraph tests draw the fixture's region through
 * a bare CSA_Graph and compare its geometry, read-outs and single pixels of the cached bitmap;
 * what a test changes in the owner, the graph or the tables shows only after the next Draw. The
 * ShippedBands tests run once per region on a whole analyzer form with the shipped tables. They
 * step the frequency bar from end to end and compare the orange pixels with positions worked out
 * separately from the TV rows.
 */
#include "config/Config.h"
#include "common/AxisExpectation.h"
#include "common/Screenshot.h"
#include "model/CpaConfig.h"
#include "spectrum/GraphFixture.h"
#include "spectrum/SA_Graph.h"
#include "spectrum/SpectrumAnalyzerForm.h"
#include "spectrum/StaticGraph.h"

#include <QComboBox>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

using namespace graphfixture;

namespace {

// The order of the members matters: the graph takes the owner and the canvas in its constructor,
// so both are built before it and destroyed after it. The canvas learns of its graph last, once
// the database and the TV count are set.
struct Graph {
    Region region;
    OwnerStub owner;
    CStaticGraph canvas;
    CSA_Graph graph{owner, &canvas};
    Graph()
    {
        owner.dataManager = &region.dm;
        graph.SetDatabase(&region.analyzer);
        graph.tvCount = region.analyzer.tvCount;
        canvas.SetOwnerGraph(&graph);
    }
    // Picture x of a frequency: the graph counts from the plot's left edge, so plotLeft is added.
    // The TV position comes from tvOf and fits only the fixture's 6 MHz channels.
    int xOf(qint32 kHz) { return graph.plotLeft + graph.FrequencyToXKHz(kHz, tvOf(kHz)); }
    // Reads the picture of the last Draw, so a Draw has to come first.
    QColor at(int x, int y) { return graph.CachedBitmap()->pixelColor(x, y); }
};

// The unit is a global that other tests read too; the destructor puts it back even when an
// assertion leaves the test early.
struct UnitGuard {
    quint8 saved = g_rfLevelUnit;
    ~UnitGuard() { g_rfLevelUnit = saved; }
};

} // namespace

TEST(SaGraph, WiderPlotKeepsPixelsPerMHzAndShowsMore)
{
    Graph g;
    g.graph.Draw(0);
    // 500 MHz is the lower edge of position 5. Its x is kept to show that widening the plot adds
    // room on the right and does not stretch the axis.
    const int x500 = g.graph.FrequencyToX(500, 5);
    const VisibleTvRange narrow = g.graph.VisibleTvPositions();
    EXPECT_EQ(g.graph.VisibleSpanMHz(), 72);
    // 72 MHz hold 12 channels of 6 MHz, and the range runs 3 positions further. The wide plot
    // below has 108 / 6 = 18 channels and the same 3.
    EXPECT_EQ(narrow.last, 12 + 3);
    // A margin of 56 pixels on the left and 36 on the right frame the plot, whatever its width.
    EXPECT_EQ(g.graph.CachedBitmap()->width(), 56 + 714 + 36);

    // 1071 is one and a half times 714, so the span must grow by the same factor, from 72 to 108
    // MHz.
    g.owner.extraWidth = 1071 - 714;
    g.graph.Draw(0);
    EXPECT_EQ(g.graph.plotWidth, 1071);
    EXPECT_EQ(g.graph.CachedBitmap()->width(), 56 + 1071 + 36);
    EXPECT_EQ(g.graph.FrequencyToX(500, 5), x500);
    EXPECT_EQ(g.graph.VisibleSpanMHz(), 108);
    EXPECT_EQ(g.graph.VisibleTvPositions().last, 18 + 3);
    // Guards are drawn to the visible span over the plot width: the same size.
    EXPECT_EQ(g.graph.GuardPixels(500), 4);
}

TEST(SaGraph, AxisLengthAndDragSteps)
{
    Graph g;
    // 240 MHz of TV channels plus 3 % of the span at each end.
    const int width = g.graph.AxisPixelWidth();
    // The plot's 714 pixels show 1.06 * 72 = 76.32 MHz, about 9.36 pixels per MHz. The whole axis
    // of 244.32 MHz is then about 2286 pixels long.
    EXPECT_NEAR(width, (240 + 0.06 * 72) * 714 / (1.06 * 72), 1);
    EXPECT_EQ(g.graph.PixelsToAxisMHz(width), 244);
    // Part steps are cut off, not rounded: 9 pixels are 0.96 MHz and give 0, and 100 pixels are
    // 10.69 MHz and give 10.
    EXPECT_EQ(g.graph.PixelsToAxisMHz(9), 0);
    EXPECT_EQ(g.graph.PixelsToAxisMHz(100), 10);
}

TEST(SaGraph, FrequencyReadOutSnapsToTheGrid)
{
    // The grid is 25 kHz and the nearest step wins, so the text changes between 12 and 13 kHz and
    // again between 37 and 38 kHz.
    struct Case { qint32 kHz; const char* text; };
    for (const Case& c : {Case{512000, "512.000[MHz]"}, Case{512012, "512.000[MHz]"}, Case{512013, "512.025[MHz]"},
                          Case{512024, "512.025[MHz]"}, Case{512037, "512.025[MHz]"}, Case{512038, "512.050[MHz]"}})
        EXPECT_EQ(CSA_Graph::SnappedFrequencyText(c.kHz), QString::fromLatin1(c.text)) << c.kHz;

    // The highlight a read-out sets: 512.050 is not truncated to 512049.
    EXPECT_EQ(CSA_Graph::HighlightFromFrequencyText(QStringLiteral("512.050[MHz]")), 512050);
    EXPECT_EQ(CSA_Graph::HighlightFromFrequencyText(QStringLiteral("470.025[MHz]")), 470025);
    // Without a text there is no highlight, which is -1.
    EXPECT_EQ(CSA_Graph::HighlightFromFrequencyText(QString()), -1);

    Graph g;
    // 488 MHz is the lower edge of position 3, and reading its own x back has to give the same
    // frequency.
    EXPECT_EQ(g.graph.FrequencyAt(g.xOf(488000)), QStringLiteral("488.000[MHz]"));
    // One pixel outside the plot on either side gives an empty text, not the nearest frequency.
    EXPECT_EQ(g.graph.FrequencyAt(55), QString());
    EXPECT_EQ(g.graph.FrequencyAt(56 + 714 + 1), QString());
    // Left of the first boundary the first channel's slope goes on.
    EXPECT_FALSE(g.graph.FrequencyAt(57).isEmpty());
}

TEST(SaGraph, LevelReadOut)
{
    // Declared before the loop, because each case overwrites the global unit.
    UnitGuard unit;
    Graph g;
    struct Case { quint8 unit; int y; const char* text; };
    // 100 dB span the rows from 156 up to 13, or 1.43 rows per dB. Row 85 is 71 rows above the
    // bottom, 49.65 dB, and reads as 50. One row past either end gives an empty text. Unit 1 shows
    // the same level less 113.
    for (const Case& c : {Case{0, 156, "0dBuVemf"}, Case{0, 157, ""}, Case{0, 13, "100dBuVemf"}, Case{0, 12, ""},
                          Case{0, 85, "50dBuVemf"}, Case{1, 156, "-113dBm"}, Case{1, 13, "-13dBm"}}) {
        g_rfLevelUnit = c.unit;
        EXPECT_EQ(g.graph.LevelAt(c.y), QString::fromLatin1(c.text)) << c.y;
    }
}

// Each receiver adds two labels. CH1 sits on group 2, channel 0; CH2 asks for channel 99 of a
// group that ends at 81, so one receiver covers both the found and the missing frequency.
TEST(SaGraph, ReceiverTicksAndReadOut)
{
    Graph g;
    // Eleven receivers stacked on 512.050 MHz: its frequency is rounded, not
    // truncated to 512.049.
    for (int i = 0; i < 11; ++i)
        g.region.addReceiver(i == 0 ? "" : QByteArray("Stage").append(QByteArray::number(i)).constData(), 2, 0,
                             kPlanGroup, 99);
    g.graph.Draw(0);
    // The ticks lie below the plot, whose lowest level is at row 156. Row 170 hits them and row
    // 159 does not yet.
    const int x = g.xOf(512050);
    const QStringList lines = g.graph.ReceiversAt(x, 170).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 11);
    // The first receiver was added with an empty name, so its address stands in for it.
    EXPECT_EQ(lines[0], QStringLiteral("<127.0.0.2>[CH1] 512.050[MHz]"));
    EXPECT_EQ(lines[1], QStringLiteral("Stage1[CH1] 512.050[MHz]"));
    // Ten receivers are listed; the eleventh is replaced by the dots, so the list never outgrows
    // eleven lines here.
    EXPECT_EQ(lines[10], QStringLiteral("..."));
    EXPECT_EQ(g.graph.ReceiversAt(x, 159), QString());

    // CH2 of a channel the plan lacks: -1 kHz, left of the plot.
    const auto& labels = g.graph.ReceiverLabels();
    auto missing = std::find_if(labels.begin(), labels.end(),
                                [](const ReceiverLabel& l) { return l.frequencyText == QStringLiteral("-0.001[MHz]"); });
    ASSERT_NE(missing, labels.end());
    EXPECT_LT(missing->left, g.graph.plotLeft);

    // Drawn again, no label is listed twice; a scan empties the list first.
    const size_t count = labels.size();
    // Eleven receivers with two channels each. The count is taken before the second Draw, so that
    // it can be compared with the list afterwards.
    EXPECT_EQ(count, 22u);
    g.graph.Draw(0);
    EXPECT_EQ(g.graph.ReceiverLabels().size(), count);
    g.graph.ClearReceiverLabels();
    EXPECT_TRUE(g.graph.ReceiverLabels().empty());
}

TEST(SaGraph, ScanningTickTakesTheLiveLayersColours)
{
    // Works out the expected colour by laying translucent colours over the grey ground in the
    // given order, the last one on top. Orange alone gives about (151, 123, 23): half of the
    // orange plus half of 46.
    auto composed = [](std::initializer_list<QColor> lines) {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(46, 46, 46));
        QPainter p(&image);
        for (const QColor& c : lines)
            p.fillRect(0, 0, 1, 1, c);
        return image.pixelColor(0, 0);
    };
    const QColor orange(255, 200, 0, 128), purple(220, 0, 255, 102);
    Graph g;
    ReceiverRecord* r = g.region.addReceiver("Scan", kPlanGroup, 40, kPlanGroup, 41);
    // Only CH1 scans. CH2, one plan channel higher, stays idle and serves as the control in each
    // case.
    g.region.dm.Devices().FindChannel(r->channelIds[0])->channelStatus.status2 = 3;
    const int x = g.xOf(kFirstPlanKHz + kPlanStepKHz * 40);
    const int idle = g.xOf(kFirstPlanKHz + kPlanStepKHz * 41);

    struct Case { const char* data1; const char* data2; int top; QColor colour; };
    const char* live = "new spectrum";
    const char* other = "Do not display";
    // Orange belongs to Data1 and purple to Data2, and a colour is used only if its layer shows
    // the live trace. With both live, topLayer names the one painted last. With neither live, the
    // scanning tick falls back to orange.
    for (const Case& c : {Case{live, live, 2, composed({orange, purple})}, Case{live, live, 1, composed({purple, orange})},
                          Case{live, other, 2, composed({orange})}, Case{other, live, 1, composed({purple})},
                          Case{other, other, 1, composed({orange})}}) {
        g.owner.data1 = QString::fromLatin1(c.data1);
        g.owner.data2 = QString::fromLatin1(c.data2);
        g.graph.topLayer = c.top;
        g.graph.Draw(0);
        EXPECT_EQ(g.at(x, 170), c.colour) << c.data1 << " / " << c.data2 << " top " << c.top;
        EXPECT_EQ(g.at(idle, 170), QColor(170, 170, 170));
    }
    // A highlight within 250 kHz wins over the scan colours.
    g.graph.highlightKHz = kFirstPlanKHz + kPlanStepKHz * 40 + 250;
    g.graph.Draw(0);
    EXPECT_EQ(g.at(x, 170), QColor(255, 255, 255));
    EXPECT_EQ(g.at(x - 1, 170), QColor(116, 116, 116));
}

TEST(SaGraph, FixtureRenderInPlace)
{
    Graph g;
    g.region.addAllReceivers();
    g.owner.data2 = QStringLiteral("new spectrum");
    g.graph.topLayer = 2;
    // Plan channel 20, at 489000 kHz.
    g.graph.highlightKHz = kFirstPlanKHz + kPlanStepKHz * 20;
    g.graph.Draw(0);
    savePicture(g.graph.CachedBitmap(), "sa-graph");
    EXPECT_EQ(g.graph.ReceiverLabels().size(), 82u);
    // Nothing in the fixture is placed at 507.5 MHz, so the threshold line shows there in its own
    // colour.
    EXPECT_EQ(g.at(g.xOf(507500), g.graph.ThresholdY()), QColor(50, 50, 255));
    // Row 30 stands for a level of about 88, above the highest trace level of 49, so what is seen
    // there comes from a channel and not from a trace.
    EXPECT_EQ(g.at(g.xOf(530000), 30), QColor(0, 200, 70)); // an adviser channel
    // 483.5 MHz lies in TV position 2, which is in use. Its red is checked by limits, not by an
    // exact colour.
    const QColor inUse = g.at(g.xOf(483500), 30);
    EXPECT_GT(inUse.red(), 120);
    EXPECT_LT(inUse.green(), 40);
    // A level-1 point shows only its guard line at y 154.
    EXPECT_EQ(g.at(g.xOf(506000), 120), QColor(29, 29, 29));

    g.owner.extraWidth = 1071 - 714;
    g.graph.Draw(0);
    savePicture(g.graph.CachedBitmap(), "sa-graph-wide");
}

TEST(SaGraph, WalksStayInsideListsAndGridWhateverTheTablesHold)
{
    Graph g;
    SpectrumParameterDatabase& db = g.region.analyzer;
    // Three slots are far fewer than there are TV positions, and 1000 is far beyond the five
    // channels in the list. Drawing has to check both the slot and the index it finds there.
    db.adviserChannelFirstIndex.assign(3, 0);
    db.adviserChannelFirstIndex[1] = 1000;
    // 2000000 kHz lies far above the last TV channel, and the columns used as keys do not match
    // that frequency. 65535 is the highest key that 16 bits can hold.
    db.data1Map->points[60000] = ScanPoint{2000000, 50};
    db.data2Map->points[65535] = ScanPoint{2000000, 50};
    db.otherDevices[65000] = 2000000;
    g.graph.SetScrollPosition(186);
    g.graph.Draw(0);
    g.graph.SetScrollPosition(0);
    g.graph.Draw(0);
    // Position 0 still leads to the first channel and is drawn. 530 MHz is in position 10, for
    // which the shortened table has no slot, so only the ground is seen.
    EXPECT_EQ(g.at(g.xOf(472000), 30), QColor(0, 200, 70));
    EXPECT_EQ(g.at(g.xOf(530000), 30), QColor(29, 29, 29));
}

using ShippedBands = adviserfixture::ShippedRegionTest;

namespace {

constexpr int kWidestSpanMHz = 72;

// The analyzer pane of a region as it loads the region's shipped tables.
struct ShippedAnalyzer {
    CSpectrumAnalyzerForm form;
    ShippedAnalyzer(int region, const ChannelPlanTree& tree, const ModelHost& host)
        : form(context(region, tree, host))
    {
        form.resize(CSpectrumAnalyzerForm::kMinWidth, CSpectrumAnalyzerForm::kMinHeight);
        form.show();
    }
    // Static, because it is called while the form, the first member, is still being built. The
    // context keeps pointers to the tree and the host, so both have to outlive the form.
    static SpectrumAnalyzerContext context(int region, const ChannelPlanTree& tree, const ModelHost& host)
    {
        SpectrumAnalyzerContext c;
        c.tree = &tree;
        c.host = &host;
        c.settings = chpfixture::shippedParameterTables(region);
        return c;
    }
    // x in the picture of a frequency at the frequency bar's position, from
    // the TV rows as read; -1 when no row holds it.
    int expectedX(quint32 kHz, int scroll)
    {
        const SpectrumParameterDatabase& db = form.parameters();
        const std::optional<double> axis = axistest::axisMHz(db.tvChannels, db.tvCount, kHz);
        // -1 is left of the plot, so the callers' range check also drops frequencies that no TV
        // row holds.
        return axis ? form.graph().plotLeft + axistest::xOf(*axis, scroll, kWidestSpanMHz) : -1;
    }
};

} // namespace

// The analyzer pane of each region as it loads the shipped tables: a trace
// across each target band, and one in its top MHz, has every point drawn at
// some position of the frequency bar, at the widest scale, where the TV rows
// place its frequency.
TEST_P(ShippedBands, EveryTargetBandIsDrawnToItsTopMHz)
{
    const int region = GetParam();
    ShippedAnalyzer pane(region, tree, host);
    CSpectrumAnalyzerForm& form = pane.form;
    ASSERT_TRUE(host.databaseErrors.empty());
    SpectrumParameterDatabase& db = form.parameters();
    CSA_Graph& graph = form.graph();
    auto* bar = form.findChild<QScrollBar*>(QStringLiteral("1829"));
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(db.targetBands.empty());

    constexpr quint8 kLevel = 80;
    // Rows count downwards, so + 2 is just below the level's own row.
    const int y = graph.LevelY(kLevel) + 2; // on the points' lines, above their guards
    // A few positions per span reach every axis MHz; the last one the end.
    const int step = std::max(1, bar->pageStep() / 4);
    for (const TargetBandRow& band : db.targetBands) {
        struct Trace {
            const char* what;
            quint32 fromKHz, toKHz;
        };
        // The end itself is not part of a trace, because the loop below stops one 25 kHz step
        // before it. The top MHz therefore has 40 points.
        const quint32 top = quint32(band.endFreq) * 1000;
        for (const Trace& t : {Trace{"across the band", quint32(band.startFreq) * 1000, top},
                               Trace{"in its top MHz", top - 1000, top}}) {
            db.data1Map->clear();
            // Starts with every point of the trace and loses those found in a picture; what is
            // left at the end was drawn at no position of the bar.
            std::set<quint32> missing;
            for (quint32 kHz = t.fromKHz; kHz < t.toKHz; kHz += 25) {
                db.data1Map->AddPoint(kHz, kLevel, db.firstMHz, db.columnTv, false);
                missing.insert(kHz);
            }
            // min() makes the last step land on the maximum even when the range is no multiple of
            // the step, and the loop ends only after that position has been looked at.
            for (int p = bar->minimum();; p = std::min(p + step, bar->maximum())) {
                // QScrollBar sends no change signal when it is set to the value it already has, so
                // the new trace would not be drawn without this call.
                if (bar->value() == p)
                    form.Redraw();
                else
                    bar->setValue(p);
                // Fetched again for each position, after the redraw, so that the pixels belong to
                // the current bar value.
                const QImage* picture = graph.CachedBitmap();
                ASSERT_NE(picture, nullptr);
                for (auto it = missing.begin(); it != missing.end();) {
                    const int x = pane.expectedX(*it, bar->value());
                    // The plot's edge columns are left out. A point there, or outside the plot,
                    // gets an invalid colour and stays in the set for a later position.
                    // Neighbouring points can share a pixel and are then found together.
                    const QColor c = x > graph.plotLeft && x < graph.plotLeft + graph.plotWidth - 1
                                         ? picture->pixelColor(x, y)
                                         : QColor();
                    // erase() returns the next element, so the walk goes on with a valid iterator
                    // while points are removed.
                    it = c.isValid() && axistest::isDataOrange(c) ? missing.erase(it) : std::next(it);
                }
                if (p == bar->maximum())
                    break;
            }
            EXPECT_TRUE(missing.empty()) << "region " << region << ", " << band.bandNameRange.toStdString() << ", "
                                         << t.what << ": " << missing.size() << " points never drawn, from "
                                         << (missing.empty() ? 0 : *missing.begin()) << " kHz";
        }
    }
    graph.SetScrollPosition(bar->maximum());
    graph.Draw(0);
    saveScreenshot(*graph.CachedBitmap(), QStringLiteral("sa-graph-region-%1-end").arg(region));
}

// A point 65536 grid columns above a point of the region's last band, in a
// scan file and among the adviser's scan peaks: the band's point is drawn at
// its frequency when the frequency bar reaches it, the far one nowhere, at
// any position of the bar.
TEST_P(ShippedBands, APointFarAboveTheBandsLeavesTheBandsPointAtItsFrequency)
{
    const int region = GetParam();
    // One frequency per region, picked by region - 1, so a further region needs an entry here as
    // well.
    const quint32 inBand = std::array<quint32, 4>{711000, 654000, 824000, 655000}[size_t(region - 1)];
    // A column number cut to 16 bits would be the same for both points, since 65536 columns wrap
    // to 0. The far point would then take the place of the one in the band.
    const quint32 far = inBand + 65536 * 25; // 2349.400 MHz above 711.000
    constexpr quint8 kInBandLevel = 80;
    // Higher than the band's level, so a far point drawn in the wrong place would stick out above
    // the band's point and could be told apart.
    constexpr quint8 kFarLevel = 90;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        const char* what;
        bool fromFile;
    };
    // Each way in gets a form of its own, so nothing loaded by the first case is left for the
    // second.
    for (const Case& c : {Case{"a scan file", true}, Case{"the adviser's scan peaks", false}}) {
        ShippedAnalyzer pane(region, tree, host);
        CSpectrumAnalyzerForm& form = pane.form;
        ASSERT_TRUE(host.databaseErrors.empty());
        const SpectrumParameterDatabase& db = form.parameters();
        if (c.fromFile) {
            ScanTrace trace{quint8(region)};
            trace.points = {{inBand, kInBandLevel}, {far, kFarLevel}};
            const QString path = folder.filePath(QStringLiteral("far.scdat"));
            ASSERT_TRUE(WriteScanDataFile(trace, path));
            // Reading only adds the trace to the form; it is shown once Data1 selects it below.
            ASSERT_TRUE(form.files().ReadScanFile(path, QStringLiteral("far.scdat")));
            // Data1 shows the file: the item after "new spectrum".
            auto* data1 = form.findChild<QComboBox*>(QStringLiteral("1850"));
            ASSERT_NE(data1, nullptr);
            data1->setFocus();
            // A key press makes QComboBox emit activated, as a user's choice does; setCurrentIndex
            // would not.
            QTest::keyClick(data1, Qt::Key_Down);
            ASSERT_EQ(data1->currentText(), QStringLiteral("far.scdat"));
        } else {
            CpaConfiguration& config = g_cpaConfig;
            config.present = 1;
            config.header.scanFlag = 1;
            config.scanPeaks = {CpaPeakRecord{inBand, kInBandLevel}.record(), CpaPeakRecord{far, kFarLevel}.record()};
            // Has to agree with the number of records in scanPeaks.
            config.header.peakCount = 2;
            // The form must have taken the peaks over when this returns, because the next line
            // empties the global configuration.
            platform::sendMessage(form.handle(), analyzermsg::WM_CPA_SPECTRUM_CHANGED, 0, 0);
            // Placed before the first assertion that follows, so that a failure cannot leave the
            // global configuration set for later tests. It also means that the checks below read
            // the form's own copy.
            ResetCpaConfiguration(quint8(region));
            ASSERT_EQ(form.traces().CpaRow(), 0) << c.what;
            std::vector<quint32> kept;
            for (const ScanTracePoint& p : form.traces().scanRows()[0].trace.points)
                kept.push_back(p.kHz);
            // The far peak is already dropped when the form takes the peaks over, not just when
            // the trace is drawn.
            EXPECT_EQ(kept, std::vector<quint32>{inBand}) << c.what;
        }
        // Both ways have to end in the same map: one point, with the frequency and level of the
        // band's own.
        ASSERT_EQ(db.data1Map->points.size(), 1u) << c.what;
        EXPECT_EQ(db.data1Map->points.begin()->second.kHz, inBand) << c.what;
        EXPECT_EQ(db.data1Map->points.begin()->second.level, kInBandLevel) << c.what;

        CSA_Graph& graph = form.graph();
        auto* bar = form.findChild<QScrollBar*>(QStringLiteral("1829"));
        ASSERT_NE(bar, nullptr);
        const int inBandY = graph.LevelY(kInBandLevel) + 2;
        const int farY = graph.LevelY(kFarLevel) + 1; // above the band's point: only a higher level reaches it
        bool drawn = false;
        for (int p = bar->minimum();; p = std::min(p + std::max(1, bar->pageStep() / 4), bar->maximum())) {
            bar->setValue(p);
            form.Redraw();
            const QImage* picture = graph.CachedBitmap();
            ASSERT_NE(picture, nullptr);
            // The whole width is searched, because a misplaced point could turn up at any x.
            for (int x = graph.plotLeft + 1; x < graph.plotLeft + graph.plotWidth - 1; ++x)
                ASSERT_FALSE(axistest::isDataOrange(picture->pixelColor(x, farY)))
                    << c.what << ": a level of " << int(kFarLevel) << " at x " << x << ", bar at " << p;
            const int x = pane.expectedX(inBand, p);
            if (x > graph.plotLeft && x < graph.plotLeft + graph.plotWidth - 1) {
                EXPECT_TRUE(axistest::isDataOrange(picture->pixelColor(x, inBandY)))
                    << c.what << ": " << inBand << " kHz at x " << x << ", bar at " << p;
                drawn = true;
            }
            if (p == bar->maximum())
                break;
        }
        // The pixel check above runs only while the point is inside the plot. Without this line a
        // point that never comes into view would pass unnoticed.
        EXPECT_TRUE(drawn) << c.what << ": the bar brings " << inBand << " kHz into the plot";
        saveScreenshot(*graph.CachedBitmap(),
                       QStringLiteral("sa-graph-region-%1-far-point-%2").arg(region).arg(c.fromFile ? "file" : "adviser"));
    }
}

// The values are region numbers; the tests use them to choose the shipped tables and to index the
// list of frequencies.
INSTANTIATE_TEST_SUITE_P(Regions, ShippedBands, ::testing::Values(1, 2, 3, 4));
