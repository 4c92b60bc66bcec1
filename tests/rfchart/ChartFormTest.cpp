/*
 * Drives chart forms through their parts and checks the numbers behind the drawing: plot
 * rectangle, points, labels, holds, window end and lists, together with the free functions that
 * compute some of them. A typical test makes a form, adds rows with samples, redraws or applies a
 * view state, and then reads the chart window, the controls or the messages the recording frame
 * kept. Many expected numbers follow from a screen of 361 samples at time division 6 and from a
 * plot 408 pixels wide at the base size.
 */
#include "ChartFormFixture.h"

#include "devices/ProcedureFlags.h"
#include "rfchart/DisplayOptions.h"
#include "rfchart/MyTime.h"

#include "rfchart/ChartFileIo.h"

#include <QCheckBox>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

using Opt = DisplayOptions;

// The stored word unpacks into 12 option bytes, which toWords packs into three words, first byte
// lowest: 0, 0, 7, 0 becomes 0x00070000.
TEST(DisplayOptionWord, PacksAndUnpacksTheStoredLayout)
{
    const DisplayOptions def = DisplayOptions::fromWord(DisplayOptions::kDefaultWord);
    const std::array<std::uint8_t, 12> expected{0, 0, 7, 0, 7, 7, 1, 0, 1, 1, 1, 1};
    EXPECT_EQ(def.bytes, expected);
    EXPECT_EQ(def.toWord(), DisplayOptions::kDefaultWord);

    const DisplayOptions none = DisplayOptions::fromWord(0);
    EXPECT_EQ(none.bytes, (std::array<std::uint8_t, 12>{})) << "a stored 0 turns every option off";

    DisplayOptions changed = def;
    changed[Opt::View] = 1;
    changed[Opt::DetailCurveSet] = 1;
    changed[Opt::Ql] = 0;
    // 33489131 is 0x01FF00EB: bits 8 to 15 are clear and nothing is set above bit 24.
    EXPECT_EQ(changed.toWord(), 33489131) << "Detail + Individual min + QL OFF";

    // Of 0xFF00FF01 the low byte 01 stays, the FF in bits 8 to 15 goes, and the top FF keeps only
    // bit 24, which gives 0x01000001.
    EXPECT_EQ(DisplayOptions::fromWord(std::int32_t(0xFF00FF01u)).toWord(), 0x01000001)
        << "bits 8-15 and 25-31 are ignored, byte 1 follows bit 0";
    EXPECT_EQ(DisplayOptions::fromWord(1)[Opt::DiversityChoice], 1);

    const auto words = def.toWords();
    EXPECT_EQ(words[0], 0x00070000u);
    EXPECT_EQ(words[1], 0x00010707u);
    EXPECT_EQ(words[2], 0x01010101u);
    EXPECT_EQ(DisplayOptions::fromWords(words[0], words[1], words[2]), def);
}

class ChartForm : public ChartFormFixture {};

// At a client size of 1050 by 235 nothing is stretched. dx and dy are what exceeds it, so 1051 by
// 300 gives 1 and 65, and the one extra pixel is spread over the base plot width of 682 - 274 =
// 408.
TEST_F(ChartForm, GeometryFollowsTheClientSizeAndTheLists)
{
    auto form = makeForm(Form::FileMode);
    form->resize(1050, 235);
    EXPECT_EQ(form->layout().dx(), 0);
    EXPECT_EQ(form->layout().dy(), 0);
    EXPECT_FLOAT_EQ(form->layout().zx(), 1.0f);
    EXPECT_FLOAT_EQ(form->layout().zy(), 1.0f);
    EXPECT_EQ(form->chartWindow().plotRect().right, 682);
    EXPECT_EQ(form->chartWindow().plotRect().bottom, 182);

    form->resize(1051, 300);
    EXPECT_EQ(form->layout().dx(), 1);
    EXPECT_EQ(form->layout().dy(), 65);
    EXPECT_FLOAT_EQ(form->layout().zx(), 1.0f + 1.0f / 408.0f);

    form->resize(1050, 235);
    // Setting 16 hides the alert list and 17 the mark list. With one list left, extra client
    // height goes to it entirely: 275 - 235 = 40 pixels.
    form->displayPart().OnDisplaySettingChanged(16, 0);
    EXPECT_TRUE(form->controls().alertList()->isHidden());
    EXPECT_FALSE(form->controls().markList()->isHidden());
    EXPECT_EQ(form->controls().markList()->geometry(), QRect(727, 25, 308, 194)) << "the one list takes the full height";
    form->resize(1050, 275);
    EXPECT_EQ(form->controls().markList()->geometry(), QRect(727, 25, 308, 194 + 40));

    form->displayPart().OnDisplaySettingChanged(17, 0);
    EXPECT_TRUE(form->controls().markList()->isHidden());
    EXPECT_EQ(form->chartWindow().GetHiddenListsWidth(), 318);
    EXPECT_EQ(form->chartWindow().plotRect().right, 682 + 318) << "the plot widens by the lists' width";

    // Both option rows hidden as well: the plot of 274..1000 by 22..182.
    form->resize(1050, 235);
    form->displayPart().OnDisplaySettingChanged(18, 0);
    form->displayPart().OnDisplaySettingChanged(19, 0);
    EXPECT_EQ(form->chartWindow().GetHiddenRowsHeight(), 50);
    EXPECT_EQ(form->chartWindow().plotRect().top, 22);
    // The plot is now 1000 - 274 = 726 pixels wide, and a sixth of that is 121.
    EXPECT_EQ(form->chartWindow().divisionWidth(), 121);
}

// 361 samples span 360 seconds, six divisions of 60, and so reach from edge to edge. The points
// run from the newest at the right to the oldest at the left.
TEST_F(ChartForm, TheWindowScrollsOnlyBeyondOneScreen)
{
    auto form = makeForm(Form::FileMode);
    const int slot = addFileRow(*form, 361);
    form->chartWindow().RefreshChart();
    ASSERT_EQ(form->chartWindow().timeDivision(), 6);
    EXPECT_FALSE(form->controls().scrollBar()->isEnabled()) << "361 samples fit at 60 s per division";
    EXPECT_TRUE(form->chartWindow().windowAtStart());
    EXPECT_EQ(form->chartWindow().points().front().x1, 682.0f);
    EXPECT_EQ(form->chartWindow().points().back().x1, 274.0f) << "the oldest sample on the plot's left edge";

    // One sample more than a screen is enough to turn scrolling on.
    fillSlot(*form->channelList(), slot, 362);
    form->chartWindow().RefreshChart();
    EXPECT_TRUE(form->controls().scrollBar()->isEnabled());
    EXPECT_EQ(form->controls().scrollBar()->maximum(), 361);
    EXPECT_EQ(form->controls().scrollBar()->pageStep(), 361);
}

TEST_F(ChartForm, TimeLabelsAndGridPhaseFollowTheRightEdge)
{
    auto form = makeForm(Form::FileMode);
    const int slot = addFileRow(*form, 100);
    form->chartWindow().RefreshChart();
    const auto& labels = form->chartWindow().timeLabels();
    EXPECT_TRUE(labels[0].isEmpty());
    EXPECT_TRUE(labels[1].isEmpty());
    // The newest sample, index 99, sits at the right edge, and the label one division to its left
    // shows sample 99 - 60 = 39. The two labels further left would lie before the first sample and
    // stay empty.
    const SystemTime t = form->channelList()->SlotData(slot).Samples().timeAt(100 - 1 - 60);
    EXPECT_EQ(labels[2], QString::asprintf("%02d:%02d:%02d", t.hour, t.minute, t.second));
    EXPECT_EQ(form->chartWindow().verticalGridLines(), 6) << "100 is not a whole number of divisions";

    form->displayPart().OnDisplaySettingChanged(15, 1);
    EXPECT_EQ(form->chartWindow().timeLabels()[2], QStringLiteral("00:00:39")) << "relative: seconds from the first sample";

    // 360 is a multiple of 60, so the phase is 0 and five lines separate the six divisions, where
    // 100 samples needed a sixth line.
    fillSlot(*form->channelList(), slot, 360);
    form->chartWindow().RefreshChart();
    EXPECT_EQ(form->chartWindow().gridPhase(), 0);
    EXPECT_EQ(form->chartWindow().verticalGridLines(), 5);
    EXPECT_FALSE(form->chartWindow().timeLabels()[0].isEmpty());
}

TEST_F(ChartForm, LevelsAndQualityMapOntoThePlot)
{
    auto form = makeForm(Form::FileMode);
    struct Case {
        float level;
        float y;
    };
    // Level 100 lies at 72 and level 0 at 182, 1.1 pixels per level: 50 gives 182 - 55 = 127. The
    // quality value 65535 yields no quality point.
    for (const Case c : {Case{100, 72}, Case{0, 182}, Case{50, 127}}) {
        form->chartWindow().AddChartPoint(300, c.level, c.level, c.level, 65535);
        const ChartPoint& p = form->chartWindow().points().back();
        EXPECT_FLOAT_EQ(p.y1, c.y) << c.level;
        EXPECT_FLOAT_EQ(p.y3, c.y - 1) << "the third curve sits one pixel higher";
        EXPECT_EQ(p.yq, ChartPoint::kNoPoint);
    }
    // The 255 in the first level removes the third curve's point too, although that level is 40.
    form->chartWindow().AddChartPoint(300, 255, 40, 40, 4000);
    EXPECT_EQ(form->chartWindow().points().back().y1, ChartPoint::kNoPoint);
    EXPECT_EQ(form->chartWindow().points().back().y3, ChartPoint::kNoPoint) << "one test on the first level";

    // B = 22: fifths of the 110-pixel plot from the top line at 72.
    struct QlCase {
        int ql;
        float y;
    };
    // From the bottom up, the fifths cover quality ranges of 1000, 400, 98, 1 and 1. So 4540 is
    // one step above the bottom, at 72 + 88 = 160, and 3539, which is below the scale, is held at
    // 182.
    for (const QlCase c : {QlCase{3540, 182}, QlCase{4540, 72 + 88}, QlCase{4940, 72 + 66}, QlCase{5038, 72 + 44},
                           QlCase{5039, 72 + 22}, QlCase{5040, 72}, QlCase{3539, 182}}) {
        form->chartWindow().AddChartPoint(300, 50, 50, 50, float(c.ql));
        EXPECT_NEAR(form->chartWindow().points().back().yq, c.y, 0.01) << c.ql;
    }
}

TEST_F(ChartForm, DenseColumnsFoldToAStrokeAndRaiseTheHolds)
{
    auto form = makeForm(Form::FileMode);
    const int slot = addFileRow(*form, 86400);
    ChartViewState zoom;
    zoom.part = ChartViewState::Zoom;
    zoom.zoomLevel = 10;
    zoom.sampleCount = 86400;
    form->sync().ApplyViewState(zoom);
    EXPECT_EQ(form->chartWindow().timeDivision(), 10);
    // Columns 274 to 682, both edges counted, make 409. More points than that means some columns
    // hold two.
    EXPECT_LE(form->chartWindow().points().size(), std::size_t(2 * 409)) << "at most two points per pixel column";
    EXPECT_GT(form->chartWindow().points().size(), std::size_t(409));
    EXPECT_GT(form->chartWindow().maxHold(), 70);
    EXPECT_LT(form->chartWindow().minHold(), 30);
    EXPECT_EQ(form->channelList()->SlotData(slot).maxHold(), form->chartWindow().maxHold()) << "holds are written back";
}

// The fill follows the stored level and not the text: yellow from 80 up, red from 20 down, grey
// between. The dBm text is the level minus 113, so 5 shows as -108 and is still red. One, two and
// three digits give offsets 7, 4 and 2; the minus sign does not count, so -63 has 4.
TEST(HoldReadoutBox, ColourAndPlaceFollowTheStoredLevel)
{
    struct Case {
        int value;
        bool dBm;
        const char* text;
        int offset;
        QColor fill;
    };
    const QColor yellow(255, 255, 0), red(255, 0, 0), grey(48, 48, 48);
    for (const Case& c : {Case{80, false, "80", 4, yellow}, Case{20, false, "20", 4, red}, Case{21, false, "21", 4, grey},
                          Case{79, false, "79", 4, grey}, Case{5, false, "5", 7, red}, Case{120, false, "120", 2, yellow},
                          Case{5, true, "-108", 2, red}, Case{50, true, "-63", 4, grey}}) {
        const HoldReadout r = holdReadout(std::uint8_t(c.value), c.dBm, false);
        EXPECT_EQ(r.text, QString::fromLatin1(c.text)) << c.value;
        EXPECT_EQ(r.offset, c.offset) << c.value;
        EXPECT_EQ(r.fill, c.fill) << c.value;
    }
    EXPECT_TRUE(holdReadout(50, false, true).empty);
    EXPECT_EQ(levelScaleLabel(0, true), QStringLiteral("-13"));
    EXPECT_EQ(levelScaleLabel(5, true), QStringLiteral("-113"));
    EXPECT_EQ(levelScaleLabel(2, false), QStringLiteral(" 60"));
}

TEST(ChartWindowScaling, KeepsTheRelativePlaceAndNeverDividesByNothing)
{
    // What is kept is the place within the range beyond the first screen: (700 - 361) / (1000 -
    // 361) * (2000 - 361) + 361 is about 1230.5, cut to 1230.
    EXPECT_EQ(ChartWindowCounts::scaledEnd(700, 1000, 361, 361, 2000), 1230);
    // A previous total no longer than a screen: the first screen, not a division by zero.
    EXPECT_EQ(ChartWindowCounts::scaledEnd(300, 361, 361, 361, 2000), 361);
    EXPECT_EQ(ChartWindowCounts::scaledEnd(100, 200, 361, 361, 2000), 361);
    // The end cannot lie beyond the new total, so 150 samples end at 150 although a screen would
    // take 361.
    EXPECT_EQ(ChartWindowCounts::scaledEnd(100, 200, 361, 361, 150), 150);
}

// Takes the numbers of the scaling test through a change of row: end 700 of 1000 becomes 1230 of
// 2000.
TEST_F(ChartForm, ChangingFilesKeepsTheWindowsRelativePlace)
{
    auto form = makeForm(Form::FileMode);
    CXListBox& list = *form->channelList();
    addFileRow(*form, 1000, QStringLiteral("a.srd2"));
    addFileRow(*form, 2000, QStringLiteral("b.srd2"));
    // Charts the first file before the view state moves its window, so that 1000 is the total the
    // change of row scales from.
    form->capture().FinishChartFileLoad(0, list.GetRowSlot(0), 1000);
    ChartViewState at;
    at.part = ChartViewState::Position;
    at.position = 700;
    at.sampleCount = 1000;
    at.zoomLevel = 6;
    form->sync().ApplyViewState(at);
    ASSERT_EQ(form->chartWindow().end(), 700);
    list.setCurrentRow(1);
    EXPECT_EQ(form->model().chartedSlot(), list.GetRowSlot(1));
    EXPECT_EQ(form->chartWindow().end(), 1230);
    EXPECT_EQ(form->chartWindow().total(), 2000);
}

// Both rows count as capturing but never receive a sample, so each closed second finds them empty.
// A running search and a plain gap have events of their own, and each is recorded once per row
// although it lasts several seconds.
TEST_F(ChartForm, ACapturingRowWithoutDataIsReportedOnceAndOnceForAllDuringASearch)
{
    auto form = makeForm(Form::LiveMode);
    CXListBox& list = *form->channelList();
    ChannelRecord* second = manager.Devices().FindChannel(receiver->channelIds[1]);
    list.AddChannelRow(0, QStringLiteral("rx [CH-1]"), std::int32_t(kAddress), channel, QStringLiteral("rx_CH1"));
    list.AddChannelRow(1, QStringLiteral("rx [CH-2]"), std::int32_t(kAddress), second, QStringLiteral("rx_CH2"));
    for (int row = 0; row < 2; ++row)
        list.SlotData(list.GetRowSlot(row)).setRowState(SrRowCapturing);
    const auto alertCodes = [&](int row) {
        std::vector<int> codes;
        for (const SrAlertRecord& a : list.SlotAlerts(list.GetRowSlot(row)).alerts())
            codes.push_back(a.code);
        return codes;
    };

    g_deviceProcessRunning = 1;
    for (int second = 0; second < 3; ++second) {
        form->capture().CloseCaptureSecond();
        clock.advance(1);
    }
    // The flag is global and must be back at 0 for the plain gap below and for later tests.
    g_deviceProcessRunning = 0;
    EXPECT_EQ(alertCodes(0), std::vector<int>{EventDeviceSearch});
    EXPECT_EQ(alertCodes(1), std::vector<int>{EventDeviceSearch});
    // One message for each of the two rows, sent to the live view at index 1.
    EXPECT_EQ(frame.views[1].count(SyncAlertRecorded), 2);

    for (int second = 0; second < 3; ++second) {
        form->capture().CloseCaptureSecond();
        clock.advance(1);
    }
    EXPECT_EQ(alertCodes(0), (std::vector<int>{EventDeviceSearch, EventNoDataBeforeUpdate}))
        << "one no-data event per gap";
    EXPECT_EQ(alertCodes(1), (std::vector<int>{EventDeviceSearch, EventNoDataBeforeUpdate}));
    EXPECT_EQ(list.SlotAlerts(list.GetRowSlot(0)).alerts().back().eventText,
              EventMessageText(EventNoDataBeforeUpdate));

    // A late tick followed by an on-time one in the same second: still the
    // same gap and the same search, neither reported again.
    for (const bool searching : {false, true}) {
        g_deviceProcessRunning = searching ? 1 : 0;
        for (int second = 0; second < 3; ++second) {
            form->capture().CloseCaptureSecond();
            form->capture().CloseCaptureSecond();
            clock.advance(1);
        }
    }
    g_deviceProcessRunning = 0;
    EXPECT_EQ(alertCodes(0), (std::vector<int>{EventDeviceSearch, EventNoDataBeforeUpdate}));
}

} // namespace

namespace {

// Controls are looked up by their id as object name. The chart number decides the set: the sub
// chart, made with chart 0, has 1143, which the main chart lacks.
TEST_F(ChartForm, ControlsCarryTheirIdsAndTheSubChartItsOwnButtons)
{
    auto main = makeForm(Form::LiveMode);
    auto sub = makeForm(Form::LiveMode, 0);
    for (int id : {1569, 1571, 1574, 1411, 1127, 1572, 1140, 1142, 1141, 1139, 1126, 1103})
        EXPECT_NE(main->findChild<QWidget*>(QString::number(id)), nullptr) << id;
    EXPECT_EQ(main->findChild<QWidget*>(QStringLiteral("1143")), nullptr);
    EXPECT_EQ(main->findChild<QWidget*>(QStringLiteral("1142"))->geometry(), QRect(65, 198, 108, 26));
    EXPECT_FALSE(main->findChild<QWidget*>(QStringLiteral("1142"))->isEnabled()) << "nothing to add yet";
    EXPECT_EQ(sub->findChild<QWidget*>(QStringLiteral("1143"))->geometry(), QRect(138, 7, 28, 26));
    EXPECT_EQ(sub->findChild<QWidget*>(QStringLiteral("1144"))->geometry(), QRect(165, 7, 28, 26));
    EXPECT_EQ(sub->findChild<QWidget*>(QStringLiteral("1569"))->geometry(), QRect(9, 39, 222, 40));
    EXPECT_TRUE(main->findChild<QWidget*>(QStringLiteral("1141"))->isHidden());
    EXPECT_TRUE(main->controls().autoScrollBox()->isChecked());
    EXPECT_FALSE(makeForm(Form::FileMode)->controls().autoScrollBox()->isVisible()) << "no Auto Scroll for files";
    // Index 0 is the file-mode frame, so its messages came from the short-lived form made just
    // above, not from the two live ones.
    ASSERT_FALSE(frame.frames[0].received.empty());
    EXPECT_EQ(frame.frames[0].received.front().code, SyncButtonStates);
}

// Selecting a mark puts the window's end 180 samples past it, but no lower than one screen and no
// higher than the total. The mark at 10 gives 190, raised to 361; the one at 1500 gives 1680.
TEST_F(ChartForm, SelectingAMarkScrollsToItAndHighlightsItsBand)
{
    auto form = makeForm(Form::FileMode);
    const int slot = addFileRow(*form, 2000);
    CXListBox& list = *form->channelList();
    const SystemTime first = list.SlotData(slot).Samples().timeAt(0);
    addMark(list, slot, CMyTime(first).AddSeconds(10), SrMarkOwn, "early");
    addMark(list, slot, CMyTime(first).AddSeconds(1500), SrMarkAll, "late");
    addMark(list, slot, CMyTime(first).AddSeconds(1990), SrMarkOwn, "last");
    // Puts the window at the end of the 2000 samples. It then starts at 2000 - 361 = 1639, which
    // leaves out the marks at 10 and 1500.
    form->capture().FinishChartFileLoad(0, slot, 2000);
    // addMark does not tell the form, so the list is refilled by a notice made by hand.
    SrSyncRowNotice refill;
    refill.slot = slot;
    form->eventLists().SyncMarkList(refill);
    form->chartWindow().RefreshChart();
    ASSERT_EQ(form->controls().markList()->topLevelItemCount(), 3);
    EXPECT_EQ(form->chartWindow().markers().size(), 1u) << "only the newest mark is in the window";

    // Drops the messages from loading, so that the order compared below is that of the selection
    // alone.
    frame.views[0].received.clear();
    form->controls().markList()->setCurrentItem(form->controls().markList()->topLevelItem(0));
    form->eventLists().OnMarkListSelect();
    EXPECT_EQ(form->chartWindow().end(), 361) << "10 + 180 raised to one screen";
    EXPECT_FALSE(form->controls().autoScrollBox()->isChecked());
    EXPECT_EQ(form->navigation().selectedMarkIndex(), 0);
    EXPECT_EQ(frame.views[0].codes(), (std::vector<int>{SyncRefreshed, SyncAutoScroll, SyncPosition,
                                                         SyncMarkSelectRecord, SyncMarkTimeRecord}));

    // Down from the first row selects the second and runs the same handler.
    frame.views[0].received.clear();
    form->controls().markList()->setFocus();
    QTest::keyClick(form->controls().markList(), Qt::Key_Down);
    EXPECT_EQ(form->controls().markList()->currentIndex().row(), 1);
    EXPECT_EQ(frame.views[0].count(SyncMarkTimeRecord), 1);
    EXPECT_EQ(form->chartWindow().end(), std::min(1500 + 180, 2000));
}

// Runs a load against a real form, whose capture() is the target ReadChartFile reports to. Another
// form writes the file first, and since both share one frame, the view's messages are cleared
// before the read.
TEST_F(ChartForm, AFileReadIntoTheFormIsChartedWithItsWindowAndHolds)
{
    QTemporaryDir dir;
    auto writer = makeForm(Form::FileMode);
    const int written = addFileRow(*writer, 5000);
    // Sample 4990 lies in the gap from 4901 to 4999. It has no levels but still a time, so an
    // alert can be placed there.
    addAlert(*writer->channelList(), written,
             CMyTime(writer->channelList()->SlotData(written).Samples().timeAt(4990)).Time());
    const QString path = dir.filePath(QStringLiteral("a.srd2"));
    ASSERT_TRUE(WriteChartFile(*writer->channelList(), path, written));

    auto form = makeForm(Form::FileMode);
    frame.views[0].received.clear();
    ASSERT_TRUE(ReadChartFile(form->capture(), *form->channelList(), path, QStringLiteral("a.srd2"), true, 0));
    EXPECT_EQ(form->model().chartedSlot(), form->channelList()->GetRowSlot(0));
    EXPECT_EQ(form->chartWindow().total(), 5000);
    EXPECT_EQ(form->chartWindow().end(), 5000);
    EXPECT_EQ(frame.views[0].count(SyncSlotChanged), 1);
    form->chartWindow().RefreshChart();
    // The last screen covers samples 4639 to 4999, of which those up to 4900 have data, enough for
    // points and a maximum hold.
    EXPECT_FALSE(form->chartWindow().points().empty());
    EXPECT_EQ(form->controls().alertList()->topLevelItemCount(), 1);
    EXPECT_GT(form->chartWindow().maxHold(), 0);
    EXPECT_EQ(frame.frames[0].received.back().code, SyncButtonStates);
}

} // namespace
