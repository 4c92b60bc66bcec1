// What a status row draws, read from its last paint, with the frame's blink
// counters and the page's phases set by hand.
#include "StatusFixture.h"
#include "common/Screenshot.h"

#include "controls/BandedRects.h"
#include "controls/ThemeButton.h"
#include "devices/ProcedureFlags.h"
#include "status/StatusImages.h"
#include "status/StatusRowLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QTest>

using namespace statustest;

namespace {

class StatusDrawTest : public StatusTest {
protected:
    void SetUp() override
    {
        StatusTest::SetUp();
        makePages(1);
        page(0).resize(1100, 300);
        page(0).show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page(0)));
        rx = &addReceiver(address, kModelDezM07C);
        rx->receiverBlock.channelPresence = 3;
        ch = &channel(rx->channelIds[0]);
        bind(row(), address, rx->channelIds[0]);
        status(row());
    }
    void TearDown() override
    {
        g_afPeakHold = 0;
        StatusTest::TearDown();
    }
    CQKBForm& row() { return *page(0).GetRow(0); }
    const RowPaintTrace& paint()
    {
        row().RedrawNow();
        return row().lastPaint();
    }
    // As the viewer applies a display setting: every row takes it and the page repaints.
    void useWord(std::uint16_t word)
    {
        page(0).ApplyDisplaySetting(word);
        page(0).RedrawAllRows();
    }

    std::uint32_t address = rxAddress(2);
    ReceiverRecord* rx = nullptr;
    ChannelRecord* ch = nullptr;
};

} // namespace

TEST_F(StatusDrawTest, TheSkinHasEveryStatusImage)
{
    for (int i = 0; i < int(StatusImage::kCount); ++i)
        EXPECT_FALSE(StatusImages::instance().get(StatusImage(i)).isNull()) << qPrintable(StatusImages::fileOf(StatusImage(i)));
    for (int i = 0; i < int(StatusIcon::kCount); ++i)
        for (RowVariant v : {RowVariant::Even, RowVariant::Odd, RowVariant::Selected})
            EXPECT_FALSE(StatusImages::instance().get(StatusIcon(i), v).isNull())
                << qPrintable(StatusImages::fileOf(StatusIcon(i), v));
}

TEST_F(StatusDrawTest, WordFiveDrawsTheLabelRightAfterTheSeparator)
{
    useWord(5);
    EXPECT_TRUE(paint().painted);
    EXPECT_EQ(row().lastPaint().labelX, 25 + 18);
}

TEST_F(StatusDrawTest, AMutedChannelWithAnEncryptionAlertCyclesMutingEncryptionAndBlank)
{
    useWord(kColLabel | kColAfMeter);
    ch->channelStatus.afOutput = kAfMuted;
    ch->channelStatus.status0 = 0x10;
    // Two conditions: the frame's counter 2 steps 0, 1, 2 every 500 ms.
    const struct {
        int counter;
        int action;
        bool muting, bars;
    } steps[] = {{0, kAfActionMuting, true, true}, {1, kAfActionEncryption, false, false}, {2, kAfActionBlank, false, false}};
    for (const auto& s : steps) {
        shell.blinkPhases[2] = s.counter;
        const RowPaintTrace& t = paint();
        ASSERT_TRUE(t.painted && t.live);
        EXPECT_EQ(t.afAction, s.action) << s.counter;
        EXPECT_EQ(t.muting, s.muting) << s.counter;
        EXPECT_EQ(t.afBars, s.bars) << s.counter;
    }
    // Not muted, the encryption alert alone: the image and blank, never bars.
    ch->channelStatus.afOutput = kAfUnmuted;
    for (int counter : {0, 1}) {
        shell.blinkPhases[1] = counter;
        EXPECT_EQ(paint().afAction, counter == 0 ? kAfActionEncryption : kAfActionBlank);
        EXPECT_FALSE(row().lastPaint().afBars);
    }
    // A codec mismatch counts only for models 4 and 6.
    ch->channelStatus.status0 = 0x40;
    EXPECT_EQ(paint().afAction, 0);
    EXPECT_TRUE(row().lastPaint().afBars);
}

TEST(StatusBlinkTableTest, EveryStateCyclesThroughItsActions)
{
    const struct {
        int state;
        std::vector<int> actions;
    } table[] = {{1, {5, 1}}, {2, {4, 2}}, {3, {5, 4, 2}}, {4, {3, 2}}, {5, {5, 3, 2}}, {6, {4, 3, 2}}, {7, {5, 4, 3, 2}}};
    for (const auto& row : table) {
        EXPECT_EQ(AfConditionCount(row.state) + 1, int(row.actions.size()));
        for (int c = 0; c < int(row.actions.size()); ++c)
            EXPECT_EQ(AfIndicationActionOf(row.state, c), row.actions[std::size_t(c)]) << row.state << " " << c;
        EXPECT_EQ(AfIndicationActionOf(row.state, int(row.actions.size())), 0);
    }
    EXPECT_EQ(AfIndicationActionOf(0, 0), 0);
}

TEST_F(StatusDrawTest, AHoldPeakOfThirtyIsRedAtOriginPlus145)
{
    useWord(kColLabel | kColAfMeter);
    g_afPeakHold = 1;
    ch->channelStatus.afLevel = 2; // 30 segments
    status(row());
    ch->channelStatus.afLevel = 40; // quieter: HOLD keeps 30
    status(row());
    const int origin = ComputeStatusRowLayout(kColLabel | kColAfMeter, 0).afBars;
    EXPECT_EQ(paint().peakX, origin + 145);
    EXPECT_TRUE(row().lastPaint().peakRed);
    row().ClearAfPeak();
    status(row());
    EXPECT_FALSE(paint().peakRed);
}

TEST_F(StatusDrawTest, BatteryLowBitsTwentyDrawNoBattery)
{
    useWord(kColLabel | kColBattery);
    ch->transmitterSettings.batteryValid = 1;
    const struct {
        std::uint8_t byte;
        bool drawn;
        int bars;
    } cases[] = {
        {20, false, 0},  // segment value 1, yet nothing at all
        {18, true, 0},   // one segment: the outline alone
        {3, true, 7},
        {0, true, 8},
        {25, false, 0},  // no segments
    };
    for (const auto& c : cases) {
        ch->transmitterSettings.battery = c.byte;
        status(row());
        EXPECT_EQ(paint().battery, c.drawn) << int(c.byte);
        EXPECT_EQ(row().lastPaint().batteryBars, c.bars) << int(c.byte);
    }
    // Both top bits: the low-battery image blinks with the page's 500 ms phase.
    ch->transmitterSettings.battery = 0xC5;
    status(row());
    page(0).setBlinkPhases(true, false);
    EXPECT_TRUE(paint().battery);
    page(0).setBlinkPhases(false, false);
    EXPECT_FALSE(paint().battery);
}

TEST_F(StatusDrawTest, TheSyncIconBlinksOnlyForL2H0OnAConnectedReceiver)
{
    useWord(kColLabel | kColSync);
    const struct {
        std::uint8_t byte;
        int on, off; // the icon with the 500 ms phase on and off
    } cases[] = {
        {0x02, int(StatusIcon::Ext), -1},
        {0x12, int(StatusIcon::Ext), int(StatusIcon::Ext)},
        {0x00, int(StatusIcon::Int), int(StatusIcon::Int)},
        {0x10, int(StatusIcon::Ext), int(StatusIcon::Ext)},
        {0x01, int(StatusIcon::Int), int(StatusIcon::Int)},
        {0x03, -1, -1},
    };
    for (const auto& c : cases) {
        rx->receiverBlock.syncSource = c.byte;
        page(0).setBlinkPhases(true, false);
        EXPECT_EQ(paint().syncIcon, c.on) << int(c.byte);
        page(0).setBlinkPhases(false, false);
        EXPECT_EQ(paint().syncIcon, c.off) << int(c.byte);
    }
    // A disconnected receiver shows EXT steadily.
    rx->receiverBlock.syncSource = 0x02;
    platform::sendMessage(row().handle(), linkmsg::WM_RECEIVER_CONNECTION, 1, address);
    EXPECT_EQ(paint().syncIcon, int(StatusIcon::Ext));
    // Offline nothing.
    frame.online = false;
    EXPECT_EQ(paint().syncIcon, -1);
}

TEST_F(StatusDrawTest, LinkAndRfPowerIcons)
{
    useWord(kColLabel | kColLink | kColRfPower);
    ch->transmitterStatus.rfRemoteState = 1;
    ch->transmitterStatus.linkQuality = 60;
    status(row());
    EXPECT_EQ(paint().linkIcon, int(StatusIcon::Lqi2));
    ch->transmitterStatus.status0 = 0x01;
    EXPECT_EQ(paint().linkIcon, int(StatusIcon::LqiLinkLost));
    ch->transmitterStatus.rfRemoteState = 2;
    EXPECT_EQ(paint().linkIcon, -1);

    const struct {
        std::uint16_t word;
        int icon;
    } power[] = {{0x1000, int(StatusIcon::RfPowerL)}, {0x2000, int(StatusIcon::RfPowerM)},
                 {0x4000, int(StatusIcon::RfPowerH)}, {0x3000, -1}};
    for (const auto& p : power) {
        ch->transmitterSettings.rfPower = p.word;
        EXPECT_EQ(paint().rfPowerIcon, p.icon) << p.word;
    }
}

TEST_F(StatusDrawTest, TheNameColumnFitsTheWidestLabelOfThePage)
{
    std::memcpy(rx->receiverBlock.name, "Stage left rack", 15);
    useWord(kColRowNumber | kColChannelLabel | kColLabel);
    EXPECT_GT(page(0).nameColumnWidth(), 30);
    EXPECT_LE(page(0).nameColumnWidth(), 150);
    EXPECT_EQ(paint().labelX, 25 + page(0).nameColumnWidth() + 18);
    EXPECT_EQ(row().painter().toolTipAt(QPoint(30, 10)), QStringLiteral("  Stage left rack"));
}

// A receiver renamed after the column was measured (its name read online, or
// typed in the property list): the column widens to the new name, and the
// page's content with it, so the name never runs into the next column.
TEST_F(StatusDrawTest, TheNameColumnWidensForALabelRenamedLater)
{
    std::memcpy(rx->receiverBlock.name, "RX", 3);
    useWord(kColRowNumber | kColChannelLabel | kColGpCh);
    const int before = page(0).nameColumnWidth();
    const int content = page(0).scroller().contentWidth();
    std::memcpy(rx->receiverBlock.name, "STAGE-LEFT RACK", 16);
    paint();
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    const int wanted = NameColumnWidth(QFontMetrics(font).horizontalAdvance(QStringLiteral("  STAGE-LEFT RACK")));
    ASSERT_GT(wanted, before);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page(0).nameColumnWidth() == wanted; }, 2000));
    EXPECT_EQ(page(0).scroller().contentWidth(), content + wanted - before);
}

TEST_F(StatusDrawTest, AStatusThatChangesThePictureRepaintsTheRowWithTheNextFrame)
{
    useWord(kColLabel | kColAfMeter);
    g_afPeakHold = 1;
    const int origin = ComputeStatusRowLayout(kColLabel | kColAfMeter, 0).afBars;
    ch->channelStatus.afLevel = 2; // 30 segments
    status(row());
    EXPECT_TRUE(QTest::qWaitFor([&] { return row().lastPaint().peakX == origin + 145; }, 2000));
    // The same picture again: no repaint is asked for.
    const bool framePending = page(0).hasTimer(StatusPageFrames::kTimerFrame);
    status(row());
    EXPECT_EQ(page(0).hasTimer(StatusPageFrames::kTimerFrame), framePending);
}

// A status asks for a frame only when a column on screen draws what it
// changed: with the shipped setting (number and name) moving meters change
// nothing there, and no frame is asked for.
TEST_F(StatusDrawTest, AStatusAsksForAFrameOnlyWhenAShownColumnDrawsWhatItChanged)
{
    const struct {
        std::uint16_t word;
        bool frame;
    } cases[] = {{kColRowNumber | kColLabel, false},
                 {kColLabel | kColRfIndicator | kColQl | kColBattery | kColSync, false},
                 {kColLabel | kColRfMeter, true},
                 {kColLabel | kColAfMeter, true},
                 {0xFFFF, true}};
    bool high = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "word " << c.word);
        useWord(c.word);
        status(row()); // the row's picture under this word
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page(0).hasTimer(StatusPageFrames::kTimerFrame); }, 2000));
        high = !high;
        ch->channelStatus.rfLevelA = high ? 200 : 10;
        ch->channelStatus.rfLevelB = high ? 20 : 150;
        ch->channelStatus.afLevel = high ? 2 : 60;
        status(row());
        EXPECT_EQ(page(0).hasTimer(StatusPageFrames::kTimerFrame), c.frame);
    }
}

// Statuses repaint only what they changed; what the screen then shows is what
// a paint of the whole row shows, meter by meter, up and down, with each peak.
TEST_F(StatusDrawTest, WhatAStatusRepaintsLeavesTheRowAsAWholePaintDrawsIt)
{
    useWord(0xFFFF);
    // The part of the row in sight, from the window's backing store and from a whole paint.
    QWidget& window = *page(0).window();
    const QRect shown = row().visibleRegion().boundingRect()
                        & QRect(0, 0, StatusRowRepaint::kStatusPaintWidth, CQKBForm::kHeight);
    ASSERT_EQ(shown.width(), StatusRowRepaint::kStatusPaintWidth);
    const auto onScreen = [&] {
        const QRect at(row().mapTo(&window, shown.topLeft()), shown.size());
        return window.screen()->grabWindow(window.winId(), at.x(), at.y(), at.width(), at.height()).toImage();
    };
    // The page paints its rows; the mute button is the page's child over the row.
    const auto whole = [&] {
        return page(0).grab(QRect(row().mapTo(&page(0), shown.topLeft()), shown.size())).toImage();
    };
    // The trend takes a bar every kMeterRefreshCount + 1 statuses: a step
    // with a meter word runs that many, the trend moving a little or far.
    struct Step {
        std::uint8_t rfA, rfB, af;
        int peakHold;
        std::uint16_t meterWord = 0;
    };
    const Step steps[] = {{10, 200, 2, 0},       {150, 20, 60, 0, 3600}, {30, 30, 20, 0, 3640},
                          {255, 0, 90, 1, 4940}, {0, 255, 2, 1, 3540},   {80, 80, 40, 1, 3560},
                          {80, 80, 40, 0},       {20, 120, 10, 0, 4540}};
    for (const Step& step : steps) {
        g_afPeakHold = step.peakHold;
        ch->channelStatus.rfLevelA = step.rfA;
        ch->channelStatus.rfLevelB = step.rfB;
        ch->channelStatus.afLevel = step.af;
        if (step.meterWord)
            ch->channelStatus.meterWord = step.meterWord;
        for (int i = 0; i <= (step.meterWord ? StatusRowMeters::kMeterRefreshCount : 0); ++i)
            status(row());
        SCOPED_TRACE(testing::Message() << int(step.rfA) << "/" << int(step.rfB) << "/" << int(step.af) << " "
                                        << step.meterWord);
        EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen() == whole(); }, 2000));
    }
    saveScreenshot(page(0), QStringLiteral("status-row-after-partial-paints"));
}

// The page paints its rows: scrolled either way, the window shows what a
// fresh paint of the page shows, and each row's mute button stands over its
// row and takes the clicks there.
TEST_F(StatusDrawTest, AScrolledPageShowsItsRowsWithTheirMuteButtons)
{
    CQKBBaseForm& p = page(0);
    p.resize(700, 300); // narrower than its rows: it scrolls both ways
    CQKBForm& second = *p.GetRow(1);
    bind(second, address, rx->channelIds[1]);
    status(second);
    useWord(0xFFFF);
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.mute().button() != nullptr; }, 2000)); // made at its first paint
    const StatusRowLayout l = ComputeStatusRowLayout(0xFFFF, StatusRowLeft(0xFFFF, p.nameColumnWidth()));
    const auto asShown = [](const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); };
    const auto onScreen = [&] { return asShown(p.screen()->grabWindow(p.winId(), 0, 0, p.width(), p.height()).toImage()); };
    const auto fresh = [&] { return asShown(p.grab().toImage()); };
    struct Scroll {
        int down, right;
    };
    for (const Scroll s : {Scroll{0, 0}, Scroll{25, 0}, Scroll{25, 60}, Scroll{0, 0}}) {
        p.scroller().scrollVerticallyBy(s.down - p.scroller().verticalOffset());
        p.scroller().scrollHorizontallyTo(s.right);
        ASSERT_EQ(p.scroller().horizontalOffset(), s.right);
        SCOPED_TRACE(testing::Message() << "scrolled " << s.down << " down, " << s.right << " right");
        CThemeButton* button = second.mute().button();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->pos(), second.pos() + QPoint(l.muteButton, 2));
        EXPECT_EQ(p.childAt(button->geometry().center()), button);
        EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen() == fresh(); }, 2000));
    }
    saveScreenshot(p, QStringLiteral("status-page-scrolled"));
}

// Once the trend is full every new bar shifts the others left, so a bar equal
// to the last one still changes the picture.
TEST_F(StatusDrawTest, AFullTrendRepaintsWhenItsNewestBarRepeatsTheLast)
{
    useWord(kColQl | kColTrend);
    const auto takeBar = [&](std::uint16_t word) {
        ch->channelStatus.meterWord = word;
        for (int i = 0; i <= StatusRowMeters::kMeterRefreshCount; ++i)
            status(row());
    };
    for (int i = 0; i < MeterHistory::kCapacity; ++i)
        takeBar(i % 2 ? 4540 : 4940); // 11 and 8 bars in turn
    ASSERT_EQ(row().meters().meterHistory().size(), MeterHistory::kCapacity);
    BandedRects taken;
    row().repaints().takeLiveRects(taken, {}, false);
    taken.take();
    takeBar(4940);
    const std::uint16_t word = kColQl | kColTrend;
    const StatusRowLayout l = ComputeStatusRowLayout(word, StatusRowLeft(word, page(0).nameColumnWidth()));
    row().repaints().takeLiveRects(taken, {}, false);
    EXPECT_TRUE(taken.take().intersects(QRect(l.trend, 0, 32, CQKBForm::kHeight)));
}

// A status repaints only the parts of the row whose picture it changed, and
// of a meter whose level alone moved, the segments between the two levels.
TEST(StatusRowParts, EachChangeNamesWhatItRepaints)
{
    const auto range = [](int lo, int hi) {
        SegmentRange r;
        r.add(lo, hi);
        return r;
    };
    struct Case {
        const char* what;
        void (*change)(RowLook&);
        RowChange repaint;
    };
    const Case cases[] = {
        {"nothing", [](RowLook&) {}, {}},
        {"RF level A up", [](RowLook& l) { l.rfA = 7; }, {.rfA = range(4, 7)}},
        {"RF level A down", [](RowLook& l) { l.rfA = 1; }, {.rfA = range(2, 3)}},
        {"RF lamp", [](RowLook& l) { l.status0 ^= 0x04; }, {.parts = kRowPartRf}},
        {"QL lamp", [](RowLook& l) { l.status0 ^= 0x08; }, {.parts = kRowPartQl}},
        {"trend", [](RowLook& l) { l.history.append(3); }, {.trend = range(3, 3)}},
        {"trend and QL lamp",
         [](RowLook& l) {
             l.history.append(3);
             l.status0 ^= 0x08;
         },
         {.parts = kRowPartQl}},
        {"AF level and peak",
         [](RowLook& l) {
             l.af = 12;
             l.afPeak = 14;
         },
         {.afBars = range(6, 12), .afPeak = range(14, 14)}},
        {"held peak", [](RowLook& l) { l.heldPeak = 9; }, {.afPeak = range(9, 9)}},
        {"mute", [](RowLook& l) { l.afOutput = 1; }, {.parts = kRowPartAf}},
        {"peak hold", [](RowLook& l) { l.peakHold = 1; }, {.parts = kRowPartAf}},
        {"alert blink", [](RowLook& l) { l.frameBlink[2] = 1; }, {.parts = kRowPartAf}},
        {"battery", [](RowLook& l) { l.battery = 3; }, {.parts = kRowPartIcons}},
        {"sync blink", [](RowLook& l) { l.blink500 = true; }, {.parts = kRowPartIcons}},
        {"RF and battery",
         [](RowLook& l) {
             l.rfB = 2;
             l.batteryByte = 9;
         },
         {.parts = kRowPartIcons, .rfB = range(1, 2)}},
        {"live or not", [](RowLook& l) { l.live = true; }, {.parts = kAllRowParts}},
        {"custom settings taken", [](RowLook& l) { l.active = true; }, {.parts = kRowPartAf | kRowPartIcons}},
        {"a status bit no part draws", [](RowLook& l) { l.status0 ^= 0x02; }, {.parts = kAllRowParts}},
    };
    for (const Case& c : cases) {
        RowLook before;
        before.rfA = 3;
        before.af = 5;
        RowLook after = before;
        c.change(after);
        EXPECT_EQ(ChangeBetween(before, after), c.repaint) << c.what;
    }
}

// A row's region is built at once from its parts' rectangles: it must cover
// exactly what a union of them covers, in a form Qt's region operations take.
TEST(StatusRowParts, TheRegionOfAStatusIsTheUnionOfItsParts)
{
    const QRect rf(60, 5, 45, 15), rfWhole(50, 0, 59, 25), ql(109, 0, 60, 25), af(300, 5, 70, 7),
        afWhole(290, 0, 216, 25), icons(506, 0, 496, 25);
    const std::vector<std::vector<QRect>> cases = {
        {},
        {rf},
        {rf, af},
        {rf, ql, af},
        {rfWhole, ql},
        {rfWhole, ql, afWhole, icons},
        {rf, QRect(), af, icons},
        {QRect(10, 5, 10, 7), QRect(30, 5, 10, 15), QRect(50, 12, 5, 3)},
    };
    for (const auto& rects : cases) {
        QRegion united;
        for (const QRect& r : rects)
            united += r;
        BandedRects banded;
        AddColumns(banded, rects, {});
        const QRegion built = banded.take();
        EXPECT_TRUE((built ^ united).isEmpty()) << rects.size() << " rectangles";
        EXPECT_EQ(built.rectCount(), united.rectCount()) << rects.size() << " rectangles";
        // Qt's own operations on it give what they give on the union.
        const QRegion probe(QRect(55, 3, 300, 12));
        EXPECT_TRUE(((built & probe) ^ (united & probe)).isEmpty());
        EXPECT_TRUE(((built - probe) ^ (united - probe)).isEmpty());
    }
}
