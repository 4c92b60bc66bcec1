// The receiver column of a channel page, in the property window, offline
// and online against the emulator.
#include "PropertyWindowFixture.h"

#include "controls/DspOptComboBox.h"
#include "devconfig/ChInfoForm.h"
#include "devconfig/PropertyPairingWizard.h"
#include "model/ChannelPlanRecommendation.h"
#include "model/ChannelPlanTree.h"
#include "model/DeviceRecords.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWheelEvent>

using namespace pwtest;

namespace {
const std::uint32_t kRx = ipv4(127, 0, 0, 2);

struct NoBandRecommended : ChannelPlanRecommendation {
    bool IsRecommendedDestination(int) const override { return true; }
    bool IsRecommendedBandBlock(int) const override { return true; }
    bool IsRecommendedBand(int) const override { return false; }
    bool IsRecommendedGroup(int, int) const override { return true; }
    bool IsRecommendedChannel(int, int, int) const override { return true; }
};
} // namespace

class ChInfoFormTest : public PropertyWindowTest {
protected:
    void SetUp() override
    {
        PropertyWindowTest::SetUp();
        recordingPanes = false;
    }
    void TearDown() override
    {
        frame->data.ChannelPlan().SetRecommendation(nullptr);
        PropertyWindowTest::TearDown();
    }
    CChInfoForm& openCh1(std::uint32_t host)
    {
        open(host, CQKVProPertyDlg::kPageCh1);
        return *static_cast<CChInfoForm*>(dlg->channelPane(0));
    }
    template <class T = QWidget>
    T* in(CChInfoForm& pane, int id)
    {
        return pane.findChild<T*>(QString::number(id));
    }
    ChannelRecord& ch1(std::uint32_t host) { return *frame->data.FindChannel(rx(host).channelIds[0]); }
    void online(std::uint32_t host)
    {
        goOnline();
        frame->sockets.FindReceiverSocket(net(host))->state.linkLost = false;
    }
    std::vector<QString> texts() const
    {
        std::vector<QString> out;
        for (const auto& m : shown())
            out.push_back(m.text);
        return out;
    }
};

TEST_F(ChInfoFormTest, FixedReceiversHaveNoBandOrCodecChoice)
{
    for (std::uint8_t model : {std::uint8_t(kModelDezM07C), std::uint8_t(kModelDezM08C)}) {
        SCOPED_TRACE(int(model));
        const std::uint32_t host = kRx + model;
        addReceiver(host, model);
        CChInfoForm& pane = openCh1(host);
        for (int id : {50003, 1318}) {
            auto* combo = in<QComboBox>(pane, id);
            EXPECT_EQ(combo->currentText(), "NO FUNCTION") << id;
            EXPECT_FALSE(combo->isEnabled()) << id;
        }
        if (model == kModelDezM07C)
            pane.grab().save(QDir::temp().filePath(QStringLiteral("dez-ch1-offline.png")));
    }
}

// A band outside the recommended set: the selected display-only entry;
// choosing the band in use sends nothing.
TEST_F(ChInfoFormTest, BandOutsideTheRecommendedSetAndTheSameBandAgain)
{
    addReceiver(kRx, kModelDezM08CK);
    online(kRx);
    CChInfoForm& pane = openCh1(kRx);
    auto* band = in<CDspOptComboBox>(pane, 50003);
    ASSERT_GE(band->count(), 1);
    const int code = band->itemData(0).toInt();
    ch1(kRx).channelStatus.band = std::uint8_t(code);

    NoBandRecommended none;
    frame->data.ChannelPlan().SetRecommendation(&none);
    pane.Refresh();
    EXPECT_EQ(band->currentText(), "(" + frame->data.ChannelPlan().bandCodeToName.value(quint8(code)) + ")");
    EXPECT_TRUE(band->isDisplayPresent());
    EXPECT_FALSE(band->isEnabled()) << "fewer than two entries";

    frame->data.ChannelPlan().SetRecommendation(nullptr);
    pane.Refresh();
    EXPECT_EQ(band->currentIndex(), 0);
    emit band->activated(0);
    pumpFor(100);
    EXPECT_EQ(count(kRx, cmd::Band), 0);
    pane.grab().save(QDir::temp().filePath(QStringLiteral("dez-ch1-online.png")));
}

TEST_F(ChInfoFormTest, EncryptionOffAndTheStopQuestion)
{
    addReceiver(kRx, kModelDezM08CK);
    ch1(kRx).channelStatus.encryptionMode = 2;
    CChInfoForm& pane = openCh1(kRx);
    auto* off = in<QCheckBox>(pane, 50107);
    auto* password = in<QCheckBox>(pane, 50108);
    EXPECT_TRUE(password->isChecked());
    answer = 2;
    off->click();
    EXPECT_TRUE(password->isChecked()) << "No brings the previous mode back";
    EXPECT_FALSE(off->isChecked());
    ASSERT_EQ(texts(), std::vector<QString>{"\nStop encryption?"});
    EXPECT_EQ(shown()[0].caption, "Encryption - " + pane.Caption());
    EXPECT_EQ(ch1(kRx).channelStatus.encryptionMode, 2);
    answer = 1;
    off->click();
    EXPECT_EQ(ch1(kRx).channelStatus.encryptionMode, 1);
    EXPECT_TRUE(off->isChecked());
    off->click(); // OFF while OFF: nothing
    EXPECT_EQ(shown().size(), 2u);
    EXPECT_TRUE(off->isChecked());
}

TEST_F(ChInfoFormTest, CodecChangeWithAndWithoutTheTransmitter)
{
    addReceiver(kRx, kModelDezM08CK);
    online(kRx);
    answer = 1;
    CChInfoForm& pane = openCh1(kRx);
    auto* codec = in<QComboBox>(pane, 1318);
    ASSERT_GE(codec->count(), 2);
    emu.clearLog(kRx);
    codec->setCurrentIndex(1);
    emit codec->activated(1);
    EXPECT_EQ(texts().back(), "Are you sure to change the receiver's codec mode setting?");
    EXPECT_EQ(count(kRx, cmd::CodecMode), 1);
    EXPECT_EQ(count(kRx, cmd::TxSendCodecMode), 0);
    EXPECT_EQ(ch1(kRx).channelStatus.codecMode, 1);

    // RF remote on, a capable transmitter; the transfer ends after one busy poll.
    devsim::ReceiverModel& device = receiverAt(kRx);
    device.setTransmitterLink(0, true);
    {
        std::lock_guard lock(device.mutex());
        device.channels[0].txStatus[24] = 2;
        device.channels[0].txStatus[25] = 2;
        device.channels[0].codecTransfer = devsim::ReceiverModel::TransferScript{1, 1, 0};
    }
    emu.clearLog(kRx);
    codec->setCurrentIndex(2);
    emit codec->activated(2);
    EXPECT_EQ(shown()[shown().size() - 2].text,
              "Are you sure to change the receiver's codec mode\r\nsetting, and send the setting to the transmitter?");
    EXPECT_EQ(texts().back(), "It succeeded in the setting of Codec mode to Transmitter.");
    EXPECT_EQ(seqtest::requestsOf(emu, kRx),
              (std::vector<std::string>{"G16", "S42/1", "S96/1", "G97/1", "G97/1"}));
}

// "10" becomes 9 dB (value 3); "1x" is refused.
TEST_F(ChInfoFormTest, UnbalOutAttEntry)
{
    addReceiver(kRx, kModelDezM08C);
    CChInfoForm& pane = openCh1(kRx);
    auto* edit = in<QLineEdit>(pane, 1629);
    ASSERT_TRUE(edit->isEnabled());
    edit->setFocus();
    edit->setText(QStringLiteral("10"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(ch1(kRx).channelStatus.unbalOutAtt, 3);
    EXPECT_EQ(edit->text(), "9dB");
    edit->setFocus();
    edit->setText(QStringLiteral("1x"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(ch1(kRx).channelStatus.unbalOutAtt, 3);
    ASSERT_FALSE(shown().empty());
    EXPECT_EQ(shown().back().text,
              "UNBAL Out ATT input value Error.\n1x is not a valid entry. Please specify a value to number only.");
    EXPECT_EQ(shown().back().caption, "UNBAL Out ATT input");
}

// The wheel over the band or codec list changes nothing; Escape is
// swallowed; a lost receiver disables every receiver control.
TEST_F(ChInfoFormTest, WheelEscapeAndALostReceiver)
{
    addReceiver(kRx, kModelDezM08CK);
    online(kRx);
    CChInfoForm& pane = openCh1(kRx);
    for (int id : {50003, 1318}) {
        auto* combo = in<QComboBox>(pane, id);
        combo->setFocus();
        const int before = combo->currentIndex();
        QWheelEvent wheel(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo, &wheel);
        EXPECT_EQ(combo->currentIndex(), before) << id;
    }
    in(pane, 1318)->setFocus();
    QTest::keyClick(in(pane, 1318), Qt::Key_Escape);
    EXPECT_TRUE(dlg->isVisible()) << "Escape is swallowed";

    frame->sockets.FindReceiverSocket(net(kRx))->state.linkLost = true;
    pane.LoadFromRecords();
    pumpFor(50);
    for (int id : {50003, 1559, 50104, 50103, 50107, 50108, 50109, 1318, 1317, 1629, 1627, 1874})
        EXPECT_FALSE(in(pane, id)->isEnabled()) << id;
}

// RF remote ON sends 48, then reads the transmitter (50); "Pairing" runs the
// channel's pairing wizard.
TEST_F(ChInfoFormTest, RfRemoteOnAndPairing)
{
    addReceiver(kRx, kModelDezM08CK);
    online(kRx);
    CChInfoForm& pane = openCh1(kRx);
    auto* on = in<QRadioButton>(pane, 50106);
    ASSERT_TRUE(on->isEnabled());
    on->click();
    ASSERT_TRUE(waitFrames(kRx, cmd::TransmitterInfo, 1));
    std::vector<std::string> remote;
    for (const std::string& r : seqtest::requestsOf(emu, kRx))
        if (r.rfind("S48", 0) == 0 || r.rfind("G50", 0) == 0)
            remote.push_back(r);
    EXPECT_EQ(remote, (std::vector<std::string>{"S48/1", "G50/1"}));
    EXPECT_EQ(emu.frames(kRx, cmd::RfRemote).front().bytes[kPacketHeaderSize], 1);
    EXPECT_EQ(ch1(kRx).transmitterStatus.rfRemoteState, 1);

    std::uint32_t address = 0;
    int index = -1;
    script.emplace([&](QDialog& d) {
        if (auto* w = dynamic_cast<CPropertyPairingWizard*>(&d)) {
            address = w->Address();
            index = w->ChannelIndex();
        }
        return 1;
    });
    ASSERT_TRUE(in(pane, 50124)->isEnabled());
    in<QPushButton>(pane, 50124)->click();
    EXPECT_EQ(address, net(kRx));
    EXPECT_EQ(index, 0);
}
