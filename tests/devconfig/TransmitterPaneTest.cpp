/*
 * Runs the transmitter pane on its own, without the property window around it, and checks what it
 * keeps and which images it paints. bind() ties the pane to the first channel of a receiver; a
 * test then edits that channel's record through ch and either sends a status message, which
 * updates the history and the level values, or calls draw(), which returns the names of the images
 * painted. The last test loads the skin files and bitmaps directly.
 */
#include "PropertyWindowFixture.h"

#include "controls/Skin.h"
#include "devconfig/Property_RUV.h"
#include "devices/DeviceMessages.h"
#include "devices/ProcedureFlags.h"
#include "link/SocketMessages.h"
#include "status/StatusConversions.h"

#include <QImage>
#include <QPainter>

using namespace pwtest;

namespace {
const std::uint32_t kRx = ipv4(127, 0, 0, 2);

class TransmitterPaneTest : public PropertyWindowTest {
protected:
    std::unique_ptr<CProperty_RUV> pane;
    ChannelRecord* ch = nullptr;

    void TearDown() override
    {
        // The pane was built on the frame, so it goes before the base class takes that down.
        pane.reset();
        PropertyWindowTest::TearDown();
    }
    // Pass false when the test has already added the receiver, as one that must go online before
    // the pane exists does.
    void bind(bool add = true)
    {
        if (add)
            addReceiver(kRx, kModelDezM08CK);
        ch = frame->data.Devices().FindChannel(rx(kRx).channelIds[0]);
        // Set before the bind message, because binding already takes a first history value;
        // without a meter value that entry is 0.
        ch->channelStatus.meterWord = kNoMeterWord;
        pane = std::make_unique<CProperty_RUV>(context(), nullptr);
        pane->resize(263, 102);
        platform::sendMessage(pane->handle(), WM_BIND_CHANNEL, net(kRx), rx(kRx).channelIds[0]);
    }
    QStringList draw()
    {
        // Painting goes to an image of the pane's own size, so no window has to be shown.
        QImage image(263, 102, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        pane->Draw(p);
        return pane->drawn();
    }
    void status() { platform::sendMessage(pane->handle(), linkmsg::WM_CHANNEL_STATUS_CHANGED, 0, 0); }
};
} // namespace

TEST_F(TransmitterPaneTest, BindingTakesTheLabelAndTheFirstHistoryValue)
{
    bind();
    EXPECT_TRUE(pane->bound());
    EXPECT_TRUE(pane->gpChText().endsWith("G0-0")) << pane->gpChText().toStdString();
    EXPECT_EQ(pane->frequencyText(), "470.000");
    EXPECT_EQ(pane->history(), std::deque<int>{0}); // 5040: no value
    ch->channelStatus.meterWord = 3000;
    for (int i = 0; i < 10; ++i)
        status();
    // Ten status messages leave the history alone. The next one adds an entry, and the meter word
    // 3000 becomes 14.
    EXPECT_EQ(pane->history().size(), 1u);
    status(); // the eleventh
    EXPECT_EQ(pane->history(), (std::deque<int>{0, 14}));
}

TEST_F(TransmitterPaneTest, OfflineOnlyTextsLampsBackgroundsAndRfPower)
{
    bind();
    ch->channelStatus.channelAlerts = 0xFF;
    ch->transmitterSettings.rfPower = 0x4000;
    ch->transmitterSettings.batteryValid = 1;
    ch->transmitterStatus.rfRemoteState = 1;
    // The list is compared in painting order. Although the alerts and the battery are set in the
    // record, neither brings up an image offline; the power value 0x4000 still gives the H icon.
    EXPECT_EQ(draw(), (QStringList{"RF_level_bkg.png", "RF_off.png", "QL_off.png", "QL_bkg.png", "AFPEAK_bkg.png",
                                   "AFPEAK_off.png", "icon_RF_POWER.png", "icon_RF_POWER_H.png",
                                   "icon_LQI_linkl_lost.png"}));
    ch->transmitterStatus.rfRemoteState = 2; // no RF remote
    EXPECT_FALSE(draw().contains("icon_LQI_linkl_lost.png"));
}

TEST_F(TransmitterPaneTest, PeakHoldKeepsTheHighestWhileThePaneLives)
{
    addReceiver(kRx, kModelDezM08CK);
    goOnline();
    frame->sockets.FindReceiverSocket(net(kRx))->SetLinkLost(false);
    bind(false);
    g_devicesConnected = 0;
    g_afPeakHold = 1;
    ch->channelStatus.afLevel = 0; // full scale
    status();
    // The level counts downwards: 0 lights all 32 segments and 40 leaves 8. The accumulator still
    // holds 32 afterwards, which puts the marker in the red part.
    EXPECT_EQ(pane->afSegments(), 32);
    ch->channelStatus.afLevel = 40;
    status();
    EXPECT_EQ(pane->afSegments(), 8);
    EXPECT_EQ(pane->peakAccumulator(), 32);
    const QStringList live = draw();
    EXPECT_TRUE(live.contains("AFPEAK_red.png")); // the marker above 28
    EXPECT_TRUE(live.contains("RF_level_bkg.png"));
    // The peak hold mode is a global and would carry over into the next test.
    g_afPeakHold = 0;
}

// A missing image draws nothing, so a gap in the skin would pass unnoticed.
TEST_F(TransmitterPaneTest, TheSkinHoldsEveryImageOfTheWindowAndItsPanes)
{
    QStringList files;
    for (const char* name :
         {"RF_on.png", "RF_ALERT_PEAK.png", "RF_off.png", "RF_level_bkg.png", "RF_level_a.png", "RF_level_b.png",
          "RF_level.png", "QL_bkg.png", "QL_on.png", "QL_off.png", "AFPEAK_bkg.png", "AFPEAK_on.png",
          "AFPEAK_off.png", "AFPEAK_green.png", "AFPEAK_red.png", "ENCRYPTION_ALERT.bmp", "CODEC_ALERT.bmp",
          "icon_battery_white.png", "icon_battery_1.png", "icon_battery_seg_white.png", "icon_RF_POWER_H.png",
          "icon_RF_POWER_M.png", "icon_RF_POWER_L.png", "icon_RF_POWER.png", "icon_INT.png", "icon_EXT.png",
          "icon_LQI_0.png", "icon_LQI_1.png", "icon_LQI_2.png", "icon_LQI_3.png", "icon_LQI_linkl_lost.png"})
        files << QStringLiteral("skin//StatusView//") + QLatin1String(name);
    for (const char* name : {"a.png", "b.png", "icon_1.png", "icon_2.png", "protect_icon.png"})
        files << QStringLiteral("skin//Property//") + QLatin1String(name);
    // Each file is checked with EXPECT, so one run names all the missing images.
    for (const QString& file : files)
        EXPECT_FALSE(skin::load(file).isNull()) << file.toStdString();
    for (int id = 262; id <= 267; ++id) // the slot buttons, four 70 x 26 looks each
        EXPECT_EQ(skin::loadBitmap(id).size(), QSize(280, 26)) << id;
}
