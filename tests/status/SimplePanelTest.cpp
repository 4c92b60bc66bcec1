// The simple status viewer's panel: its arithmetic, and what a panel draws
// from an update and its channel's records (read from the last paint).
#include "StatusFixture.h"
#include "common/Screenshot.h"

#include "controls/ThemeButton.h"
#include "devices/ProcedureFlags.h"
#include "status/SimpleStatusImages.h"
#include "status/SimpleStatusLayout.h"
#include "status/SimpleStatusViewRuv.h"
#include "status/StatusRowLayout.h"

#include <QTest>
#include <QWidget>

using namespace statustest;

// Tests the panel at two levels: first the free functions that turn words, levels and display bits
// into numbers, then a real panel bound to a made-up receiver. The fixture hands the panel
// pointers to its own update and histories, so a test changes a record, a field or a blink phase
// and calls paint(), which renders and returns the trace of what was drawn. Checks read that trace
// instead of comparing pixels. The last tests save pictures of each scale and look for the skin's
// images.
TEST(SimpleStatusArithmetic, MeterScale)
{
    struct Case {
        int word, scale, expected;
    } cases[] = {
        {5039, 0, 6}, {5039, 1, 12}, {5039, 2, 13},  // the top word is fixed, not the formula
        {5040, 0, 0}, {5040, 1, 0}, {5040, 2, 0},
        {4989, 0, 18},                               // single-precision factors
        {3000, 0, 44}, {3000, 1, 82}, {3000, 2, 88}, // below the range: the bottom of the graph
        {4540, 0, 35}, {3540, 1, 82},
        {5038, 0, 12}, {65535, 2, 0},                // far above: drawn as 0, never negative
    };
    for (const Case& c : cases)
        EXPECT_EQ(SimpleMeterScale(c.word, c.scale), c.expected) << c.word << " scale " << c.scale;
}

TEST(SimpleStatusArithmetic, TheTwelfthValueDropsTheOldestOfEveryScale)
{
    SimpleHistories h;
    for (int i = 0; i < 12; ++i) {
        // Each scale gets its own hundred, so a value tells its scale and its push: after i = 11
        // scale 2 holds 201 to 211, and 200 is gone.
        const int v[] = {i, 100 + i, 200 + i};
        h.push(v);
    }
    for (int s = 0; s < 3; ++s) {
        ASSERT_EQ(h.scale[s].size(), 11u);
        EXPECT_EQ(h.scale[s].front(), 100 * s + 1);
        EXPECT_EQ(h.scale[s].back(), 100 * s + 11);
    }
}

TEST(SimpleStatusArithmetic, StackHeights)
{
    // With no part switched on, a height is left for each scale.
    const int empty[] = {12, 18, 28};
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(ComputeSimpleStack(0, s).height, empty[s]);
    // The number alone: a tall box, the stack below it.
    EXPECT_EQ(ComputeSimpleStack(kSsvNumber, 0).height, 78 + 6);
    // Default word 377: number, QL, graph, meters, RF, AF bar.
    const SimpleStack s = ComputeSimpleStack(377, 0);
    // A part the word leaves out has the offset -1.
    EXPECT_EQ(s.deviceLabel, -1);
    EXPECT_EQ(s.ql, 78 + 3);
    EXPECT_EQ(s.graph, 78 + 22 + 2);
    // The six parts' heights plus the closing 6 give 308. The graph above starts at 102 because
    // number and QL take 78 + 22, and its own offset is 2.
    EXPECT_EQ(s.height, 78 + 22 + 54 + 88 + 22 + 38 + 6);
    // Panels never leave their widths.
    EXPECT_EQ(SimplePanelWidth(0), 96);
    EXPECT_EQ(SimplePanelWidth(2), 208);
}

TEST(SimpleStatusArithmetic, BatteryAndAfBar)
{
    // The arguments are the segment count, the valid flag, the raw battery byte and the blink
    // phase; -1 means that no image is drawn.
    EXPECT_EQ(SimpleBatteryImage(1, 1, 0x03, true), 0); // one segment: battery_0
    EXPECT_EQ(SimpleBatteryImage(5, 1, 0x03, true), 5);
    EXPECT_EQ(SimpleBatteryImage(0, 1, 0x03, true), -1);
    EXPECT_EQ(SimpleBatteryImage(5, 0, 0x03, true), -1);
    EXPECT_EQ(SimpleBatteryImage(5, 1, 20, true), -1);
    // 0xC3 is the 0x03 from above with both top bits set. Image 1 then takes the place of image 5
    // in one phase, and nothing is drawn in the other.
    EXPECT_EQ(SimpleBatteryImage(5, 1, 0xC3, true), 1); // the alarm blinks
    EXPECT_EQ(SimpleBatteryImage(5, 1, 0xC3, false), -1);
    // A lower level lights more segments, and the second argument moves the limits: level 20 still
    // gives 2 segments with 1, but level 11 gives only 1 with 2.
    EXPECT_EQ(SimpleAfBarSegments(3, 1), 3);
    EXPECT_EQ(SimpleAfBarSegments(20, 1), 2);
    EXPECT_EQ(SimpleAfBarSegments(36, 1), 1);
    EXPECT_EQ(SimpleAfBarSegments(37, 1), 0);
    EXPECT_EQ(SimpleAfBarSegments(10, 2), 2);
    EXPECT_EQ(SimpleAfBarSegments(11, 2), 1);
    EXPECT_EQ(SimpleAfBarSegments(0, 3), 0);
}

namespace {

// Holds all that the panel is bound to. The panel is declared last and reset first in TearDown, so
// it never outlives the update, the histories or the host widget.
class SimplePanelTest : public StatusTest {
protected:
    void SetUp() override
    {
        StatusTest::SetUp();
        rx = &addReceiver(address, kModelDezM08CK);
        rx->receiverBlock.channelPresence = 3;
        ch = &channel(rx->channelIds[0]);
        ch->pageRows[0] = 4;
        update.address = std::int32_t(address);
        update.channelId = rx->channelIds[0];
        update.disconnected = 0;
        update.rfA = 5;
        update.rfB = 2;
        update.battery = 1;
        update.label = QStringLiteral("Vocal 1");
        ch->transmitterSettings.batteryValid = 1;
        ch->transmitterSettings.battery = 0x03;
        panel = std::make_unique<CSimpleStatusViewRuv>(context, 0, &host, &host);
        panel->SetDisplayWord(0x7FF);
        // The panel gets addresses, not copies: tests edit update and histories afterwards without
        // binding again.
        panel->Bind(address, rx->channelIds[0], &update, &histories);
    }
    void TearDown() override
    {
        panel.reset();
        // The mute test sets this global, which would otherwise carry over into later tests.
        g_otherDisplaySetting = 0;
        StatusTest::TearDown();
    }
    // Renders for the trace alone and drops the image. The result is a reference, so a later paint
    // can change what a caller still holds.
    const CSimpleStatusViewRuv::Painted& paint()
    {
        panel->Render();
        return panel->painted();
    }

    std::uint32_t address = rxAddress(3);
    ReceiverRecord* rx = nullptr;
    ChannelRecord* ch = nullptr;
    SimpleStatusUpdate update;
    SimpleHistories histories;
    QWidget host; // what the panel is painted on
    std::unique_ptr<CSimpleStatusViewRuv> panel;
};

} // namespace

TEST_F(SimplePanelTest, DisplayWordZeroPaintsOnlyTheBackground)
{
    const int heights[] = {12, 18, 28};
    panel->SetDisplayWord(0);
    for (int s = 0; s < 3; ++s) {
        panel->SetScale(s);
        EXPECT_EQ(panel->Rect().height(), heights[s]);
        // The update's label is "Vocal 1", so an empty row label here comes from the display word
        // and not from missing data.
        EXPECT_TRUE(paint().rowLabel.isEmpty());
        EXPECT_EQ(paint().action, 0);
    }
}

TEST_F(SimplePanelTest, StateDisplayCycles)
{
    struct Case {
        std::uint8_t model, status0, afOutput;
        int conditions;
        int expected[4];
    } cases[] = {
        // A model below 4 never shows the codec text.
        {kModelDezM08C, 0x40, kAfUnmuted, 0, {0, 0, 0, 0}},
        {kModelDezM08CK, 0x40, kAfUnmuted, 1, {kAfActionCodec, kAfActionBlank, 0, 0}},
        // Muted and encrypted: "Muting", the encryption icon, blank.
        {kModelDezM07C, 0x10, kAfMuted, 2, {kAfActionMuting, kAfActionEncryption, kAfActionBlank, 0}},
    };
    for (const Case& c : cases) {
        rx->modelCode = c.model;
        ch->channelStatus.status0 = c.status0;
        ch->channelStatus.afOutput = c.afOutput;
        // The frame keeps a counter for each number of conditions, and n conditions make n + 1
        // phases. The muted and encrypted case reads counter 2 and steps through muting,
        // encryption and blank.
        for (int phase = 0; phase <= c.conditions; ++phase) {
            shell.blinkPhases[c.conditions] = phase;
            const auto& painted = paint();
            // A panel that is not live also reports action 0, which would let the first case pass
            // for the wrong reason.
            ASSERT_TRUE(painted.live);
            EXPECT_EQ(painted.action, c.expected[phase]) << int(c.model) << " phase " << phase;
            EXPECT_EQ(painted.codecText, c.expected[phase] == kAfActionCodec);
            EXPECT_EQ(painted.encryptionIcon, c.expected[phase] == kAfActionEncryption);
            EXPECT_EQ(painted.mutingText, c.expected[phase] == kAfActionMuting);
        }
    }
}

TEST_F(SimplePanelTest, BatteryAndLiveParts)
{
    EXPECT_EQ(paint().batteryImage, 0); // one segment shows battery_0
    histories.push(std::array<int, 3>{10, 20, 30}.data());
    EXPECT_EQ(paint().graphPoints, 1);

    // Offline, or a disconnected receiver: the live parts blank at once.
    ch->channelStatus.status0 = 0x10;
    // The status bit set just before is the encryption alert, so action 0 below shows that being
    // offline suppresses it.
    frame.online = false;
    EXPECT_FALSE(paint().live);
    EXPECT_EQ(paint().batteryImage, -1);
    EXPECT_EQ(paint().action, 0);
    EXPECT_EQ(paint().graphPoints, 0);
    // Online again, so that only the disconnect can blank the parts.
    frame.online = true;
    panel->SetDisconnected(1);
    EXPECT_FALSE(paint().live);
    EXPECT_EQ(paint().batteryImage, -1);
    // ... and stop blinking: the phases change nothing.
    panel->Show();
    paint();
    std::vector<QRect> changes;
    // The two calls pass opposite phases, so a panel that still blinked would report a change in
    // at least one of them.
    EXPECT_FALSE(panel->Tick(true, true, changes));
    EXPECT_FALSE(panel->Tick(false, false, changes));
}

TEST_F(SimplePanelTest, LongLabelIsCutWithTheFullTextInTheToolTip)
{
    update.label = QStringLiteral("A very long transmitter name indeed");
    for (int s : {0, 2}) {
        panel->SetScale(s);
        const auto& painted = paint();
        EXPECT_LT(painted.rowLabel.size(), update.label.size());
        // The cut text must be a plain prefix of the label, which rules out an added ellipsis.
        EXPECT_TRUE(update.label.startsWith(painted.rowLabel));
        EXPECT_EQ(panel->RowLabelToolTip(), update.label);
    }
}

TEST_F(SimplePanelTest, MuteNamesTheChannelsRowOnThePropertyList)
{
    g_otherDisplaySetting = 1;
    ch->channelStatus.afOutput = kAfUnmuted;
    // The panel sits in slot 0; the list shows this channel on its row 7.
    propertyList.rows[7] = ch;
    paint();
    ASSERT_TRUE(panel->MuteButton());
    panel->OnMuteButton();
    EXPECT_EQ(ch->channelStatus.afOutput, kAfMuted);
    // A copy, so clearing the window's list further down does not touch it. The slot is 0, the
    // channel's page row 4 and the list row 7, so a mix-up of the three would show in cellRow.
    auto notices = propertyList.window.received;
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].cellRow, 7);
    EXPECT_EQ(notices[0].cellColumn, kColumnAfOutput);
    EXPECT_EQ(notices[0].cellText, QStringLiteral("MUTING"));
    EXPECT_EQ(panel->MuteButton()->GetToolTipText(), QStringLiteral("Mute"));

    // Without a row on the list's page the list is not told.
    propertyList.rows.clear();
    // Forgets the first press, so the empty check below speaks for the second press alone.
    propertyList.window.clear();
    panel->OnMuteButton();
    EXPECT_EQ(ch->channelStatus.afOutput, kAfUnmuted);
    EXPECT_TRUE(propertyList.window.received.empty());
}

TEST_F(SimplePanelTest, Screenshots)
{
    ch->channelStatus.status0 = 0x08 | 0x20;
    update.battery = 6;
    // Eleven words from 4600 to 5000 fill the history to its limit. Each is pushed in all three
    // scales, so SetScale below needs no new data.
    for (int i = 0; i < 11; ++i) {
        const int w = 4600 + 40 * i;
        const int v[] = {SimpleMeterScale(w, 0), SimpleMeterScale(w, 1), SimpleMeterScale(w, 2)};
        histories.push(v);
    }
    for (int s = 0; s < 3; ++s) {
        panel->SetScale(s);
        const QImage image = panel->Render();
        EXPECT_EQ(image.width(), SimplePanelWidth(s));
        saveScreenshot(image, QStringLiteral("panel_%1").arg(s));
    }
}

// Covers battery images 0 to 8 in both sizes, selected or not, and an encryption image for each
// scale. A failure names the file that did not load.
TEST(SimpleStatusImagesTest, TheSkinHasEverySimpleViewerImage)
{
    const SimpleStatusImages& images = SimpleStatusImages::instance();
    for (bool large : {false, true})
        for (int i = 0; i <= 8; ++i)
            for (bool sel : {false, true})
                EXPECT_FALSE(images.battery(large, i, sel).isNull())
                    << qPrintable(SimpleStatusImages::batteryFile(large, i, sel));
    for (int s = 0; s < 3; ++s)
        EXPECT_FALSE(images.encryption(s).isNull()) << qPrintable(SimpleStatusImages::encryptionFile(s));
}
