// The receiver column of a channel page, in the property window, offline
// and online against the emulator.
#include "PropertyWindowFixture.h"
#include "common/Screenshot.h"

#include "controls/DspOptComboBox.h"
#include "devconfig/ChInfoForm.h"
#include "devconfig/ChInfoTransmitterColumn.h"
#include "devconfig/PaneRequest.h"
#include "devconfig/PropertyPairingWizard.h"
#include "model/ChannelPlanRecommendation.h"
#include "model/ChannelPlanTree.h"
#include "model/DeviceRecords.h"
#include "model/TransmitterTypes.h"
#include "platform/TimerService.h"
#include "../devsim/Layout.h"

#include <cstring>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWheelEvent>

using namespace pwtest;

namespace {
const std::uint32_t kRx = ipv4(127, 0, 0, 2);

// Recommends everything except bands, so the band in use falls outside the set while its
// destination and band block stay inside.
struct NoBandRecommended : ChannelPlanRecommendation {
    bool IsRecommendedDestination(int) const override { return true; }
    bool IsRecommendedBandBlock(int) const override { return true; }
    bool IsRecommendedBand(int) const override { return false; }
    bool IsRecommendedGroup(int, int) const override { return true; }
    bool IsRecommendedChannel(int, int, int) const override { return true; }
};
} // namespace

// Opens the first channel page of the property window and gives tests its controls, its record and
// the dialogs shown. A test adds the receiver first, may then go online and start polling, and
// opens the page; records changed later reach the page through LoadFromRecords(), Refresh() or the
// pane's own refresh.
class ChInfoFormTest : public PropertyWindowTest {
protected:
    void SetUp() override
    {
        PropertyWindowTest::SetUp();
        recordingPanes = false;
        // Needs frame, which the base SetUp() has made. Type files are written into the temporary
        // folder.
        defs = std::make_unique<DeviceDefinitions>(frame->data, folder.path());
        definitions = defs.get();
    }
    void TearDown() override
    {
        // The plan is given the address of an object that may live on a test's stack, so it is
        // cleared before the window is taken down.
        frame->data.ChannelPlan().SetRecommendation(nullptr);
        PropertyWindowTest::TearDown();
        // A global list that outlives the fixture; entries left here would reach the next test.
        g_onlineTransmitterTypes.clear();
    }
    QTemporaryDir folder;
    std::unique_ptr<DeviceDefinitions> defs;
    platform::ManualTimerService paneClock; // outlives the window, closed in TearDown
    // Opens the window on the first channel's page and returns its pane. The cast is unchecked, so
    // the page at index 0 has to be a CChInfoForm.
    CChInfoForm& openCh1(std::uint32_t host)
    {
        open(host, CQKVProPertyDlg::kPageCh1);
        return *static_cast<CChInfoForm*>(dlg->channelPane(0));
    }
    // Controls carry their number as object name, so this looks up by the decimal text. The result
    // is null when there is no such child or it is not a T.
    template <class T = QWidget>
    T* in(CChInfoForm& pane, int id)
    {
        return pane.findChild<T*>(QString::number(id));
    }
    // Returns the live record, not a copy: what the pane or a poll writes is seen through the same
    // reference. The receiver must have been added before, as the lookup's result is used
    // unchecked.
    ChannelRecord& ch1(std::uint32_t host) { return *frame->data.Devices().FindChannel(rx(host).channelIds[0]); }
    void online(std::uint32_t host)
    {
        // The connection comes first, since the receiver's socket is looked up and used without a
        // check.
        goOnline();
        frame->sockets.FindReceiverSocket(net(host))->SetLinkLost(false);
    }
    // The receiver's status polled as in normal operation.
    void poll()
    {
        frame->host.linkFlags.devicesConnected = false;
        frame->host.linkFlags.onlineProcRunning = false;
        frame->SetStatusPolling(1);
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
        // An address of its own for each model, so both receivers can be in the records at once.
        const std::uint32_t host = kRx + model;
        addReceiver(host, model);
        CChInfoForm& pane = openCh1(host);
        for (int id : {50003, 1318}) {
            auto* combo = in<QComboBox>(pane, id);
            EXPECT_EQ(combo->currentText(), "NO FUNCTION") << id;
            EXPECT_FALSE(combo->isEnabled()) << id;
        }
        if (model == kModelDezM07C)
            saveScreenshot(pane, QStringLiteral("dez-ch1-offline"));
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
    // The entry's data is the band code. Writing it into the record makes entry 0 the band in use,
    // which the last step then chooses again.
    const int code = band->itemData(0).toInt();
    ch1(kRx).channelStatus.band = std::uint8_t(code);

    NoBandRecommended none;
    frame->data.ChannelPlan().SetRecommendation(&none);
    pane.Refresh();
    EXPECT_EQ(band->currentText(), "(" + frame->data.ChannelPlan().Codes().bandCodeToName.value(quint8(code)) + ")");
    EXPECT_TRUE(band->isDisplayPresent());
    EXPECT_FALSE(band->isEnabled()) << "fewer than two entries";

    frame->data.ChannelPlan().SetRecommendation(nullptr);
    pane.Refresh();
    EXPECT_EQ(band->currentIndex(), 0);
    // Qt emits activated() only for a choice by the user, so the test emits it itself.
    emit band->activated(0);
    // Gives a wrongly sent command time to reach the emulator before the count is taken as zero.
    pumpFor(100);
    EXPECT_EQ(count(kRx, cmd::Band), 0);
    saveScreenshot(pane, QStringLiteral("dez-ch1-online"));
}

TEST_F(ChInfoFormTest, EncryptionOffAndTheStopQuestion)
{
    addReceiver(kRx, kModelDezM08CK);
    // Mode 2 is encryption with a password, mode 1 is off.
    ch1(kRx).channelStatus.encryptionMode = 2;
    CChInfoForm& pane = openCh1(kRx);
    auto* off = in<QCheckBox>(pane, 50107);
    auto* password = in<QCheckBox>(pane, 50108);
    EXPECT_TRUE(password->isChecked());
    // 2 answers No and 1 answers Yes. The box has already switched when the question comes, so No
    // must put both boxes back.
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
    // Drops the traffic from going online and opening the page, so the counts cover this change
    // alone.
    emu.clearLog(kRx);
    codec->setCurrentIndex(1);
    emit codec->activated(1);
    // Without a usable transmitter the question names the receiver only, and no send to the
    // transmitter follows.
    EXPECT_EQ(texts().back(), "Are you sure to change the receiver's codec mode setting?");
    EXPECT_EQ(count(kRx, cmd::CodecMode), 1);
    EXPECT_EQ(count(kRx, cmd::TxSendCodecMode), 0);
    EXPECT_EQ(ch1(kRx).channelStatus.codecMode, 1);

    // RF remote on, a capable transmitter; the transfer ends after one busy poll.
    devsim::ReceiverModel& device = receiverAt(kRx);
    device.setTransmitterLink(0, true);
    {
        // The emulator uses these fields too, so they are written under the device's mutex.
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
    // The whole exchange in order: the setting goes to the receiver before it is passed on to the
    // transmitter, and G97 appears twice, once for the busy poll and once for the answer that ends
    // the transfer.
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
    // The value counts steps of 3 dB and the remainder is dropped: 10 / 3 = 3, shown as 3 * 3 = 9
    // dB.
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
        // One notch down, sent with the focus on the list: a plain QComboBox would step to its
        // next entry here.
        QWheelEvent wheel(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo, &wheel);
        EXPECT_EQ(combo->currentIndex(), before) << id;
    }
    in(pane, 1318)->setFocus();
    // Escape in a QDialog normally rejects it, which would close the whole property window.
    QTest::keyClick(in(pane, 1318), Qt::Key_Escape);
    EXPECT_TRUE(dlg->isVisible()) << "Escape is swallowed";

    frame->sockets.FindReceiverSocket(net(kRx))->SetLinkLost(true);
    // The pane takes in the lost link when it loads, so the controls are checked only after this
    // and a short run of events.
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
    // Keeps the two requests of interest; others, such as those from going online, are left out of
    // the comparison.
    for (const std::string& r : seqtest::requestsOf(emu, kRx))
        if (r.rfind("S48", 0) == 0 || r.rfind("G50", 0) == 0)
            remote.push_back(r);
    EXPECT_EQ(remote, (std::vector<std::string>{"S48/1", "G50/1"}));
    // The first byte after the packet header is the new state, 1 for ON.
    EXPECT_EQ(emu.frames(kRx, cmd::RfRemote).front().bytes[kPacketHeaderSize], 1);
    EXPECT_EQ(ch1(kRx).transmitterStatus.rfRemoteState, 1);

    // The start values cannot match the expected ones, so a wizard that never opened fails the
    // test. Other dialogs may pass through the same script, hence the cast that checks the type.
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

// ---- Transmitter column --------------------------------------------------------------------

namespace L = devsim::layout;

// Without a valid type file the list offers "Unknown" and its file is
// written; a ZOV-32 offers only MIC; LINE leaves the ATT "---" and disabled.
TEST_F(ChInfoFormTest, TypeListInputLevelAndAtt)
{
    g_onlineTransmitterTypes.assign(11, OnlineTransmitterTypeEntry{});
    const char* names[] = {"Unknown", "RUV-F07", "RUV-J07", "RUV-F07G", "RUV-J07G", "ZOV-31",
                           "ZOV-32",  "RUV-F07K", "ZOV-32K", "ZOV-33K", "RUV-J07K"};
    for (int i = 0; i < 11; ++i) {
        g_onlineTransmitterTypes[std::size_t(i)].count = 11;
        std::strcpy(g_onlineTransmitterTypes[std::size_t(i)].name, names[i]);
    }
    addReceiver(kRx, kModelDezM08CK);
    // Set before the page is opened, because the input list is built from the record's model.
    ch1(kRx).transmitterSettings.transmitterModel = kTransmitterZov32;
    CChInfoForm& pane = openCh1(kRx);
    auto* type = in<QComboBox>(pane, 50129);
    ASSERT_EQ(type->count(), 1);
    EXPECT_EQ(type->itemText(0), "Unknown");
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("Unknown.ruv"))));
    auto* input = in<QComboBox>(pane, 50019);
    ASSERT_EQ(input->count(), 1);
    EXPECT_EQ(input->currentText(), "MIC");
    EXPECT_TRUE(in(pane, 1630)->isEnabled());

    ch1(kRx).transmitterSettings.transmitterModel = kTransmitterRuvF07;
    // The high four bits choose the input: 0x20 >> 4 = 2 is LINE, 1 is MIC.
    ch1(kRx).transmitterSettings.inputLevel = 0x20;
    ch1(kRx).transmitterSettings.att = 6;
    pane.LoadFromRecords();
    ASSERT_EQ(input->count(), 2);
    EXPECT_EQ(input->currentText(), "LINE");
    EXPECT_EQ(in<QLineEdit>(pane, 1630)->text(), "---");
    EXPECT_FALSE(in(pane, 1630)->isEnabled());
    EXPECT_FALSE(in(pane, 50126)->isEnabled());

    // Back to MIC offline: the ATT shows its value and can be edited.
    input->setCurrentIndex(0);
    // The ATT value 6 stayed in the record while LINE hid it, so it is there again at once.
    // Offline the choice goes straight into the record.
    emit input->activated(0);
    EXPECT_EQ(ch1(kRx).transmitterSettings.inputLevel >> 4, 1);
    EXPECT_EQ(in<QLineEdit>(pane, 1630)->text(), "6dB");
    EXPECT_TRUE(in(pane, 1630)->isEnabled());
}

// ATT and LCF entries are checked before anything is written.
TEST_F(ChInfoFormTest, AttAndLcfEntryChecks)
{
    addReceiver(kRx, kModelDezM08CK);
    ChannelRecord& c = ch1(kRx);
    c.transmitterType.attMin = 0;
    c.transmitterType.attMax = 30;
    c.transmitterType.attStep = 3;
    c.transmitterType.lcfEntries = {0, 20, 30};
    c.transmitterType.lcfCount = 3;
    c.transmitterSettings.inputLevel = 0x10;
    CChInfoForm& pane = openCh1(kRx);
    auto* att = in<QLineEdit>(pane, 1630);
    auto* lcf = in<QLineEdit>(pane, 1631);
    // att and lcf are the record's values after the row. The rows share one record and run in
    // order, so a refused entry must keep what the rows before it left: "1x" comes after an
    // accepted "10" and still expects 9.
    struct Case {
        QLineEdit* edit;
        const char* typed;
        const char* message; // empty: taken
        int att, lcf;
    };
    const Case cases[] = {
        {att, "10", "", 9, 0},
        {att, "", "ATT input value Error.\nThe input value is null. Please specify a value to number only", 9, 0},
        {att, "1x", "ATT input value Error.\n1x is not a valid entry. Please specify a value to number only.", 9, 0},
        {lcf, "100", "", 9, 20},
        {lcf, "OFF", "", 9, 0},
        {lcf, "9k", "LCF input value Error.\n9k is not a valid entry. Please specify a value to OFF or number only.", 9, 0},
        {lcf, "", "LCF input value Error.\nThe input value is null. Please specify a value to OFF or number only.", 9, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        const std::size_t before = shown().size();
        k.edit->setFocus();
        k.edit->setText(QString::fromLatin1(k.typed));
        QTest::keyClick(k.edit, Qt::Key_Return);
        if (*k.message) {
            ASSERT_EQ(shown().size(), before + 1);
            EXPECT_EQ(shown().back().text, QString::fromLatin1(k.message));
        } else {
            EXPECT_EQ(shown().size(), before);
        }
        EXPECT_EQ(std::int8_t(c.transmitterSettings.att), k.att);
        EXPECT_EQ(c.transmitterSettings.lcf, k.lcf);
    }
}

// Two quick changes the transmitter never takes share four resends, each
// after the hold-off. The pane runs on a clock the test moves, so the hold-off
// is measured where the program measures it: a late poll reply on a loaded
// machine neither stretches nor shortens it.
TEST_F(ChInfoFormTest, TransmitterChangesShareFourResends)
{
    addReceiver(kRx, kModelDezM08CK);
    devsim::ReceiverModel& device = receiverAt(kRx);
    {
        std::lock_guard lock(device.mutex());
        // 0x11 has 1 in the high four bits, which is phantom power OFF; choosing ON makes it 2.
        device.channels[0].tx[L::tx::PhantomSwitch] = 0x11;
        device.channels[0].txLag = -1;
    }
    online(kRx);
    poll();
    ASSERT_TRUE(waitFor([&] { return (ch1(kRx).transmitterSettings.phantomSwitch >> 4) == 1; }, 3000));
    CChInfoForm& pane = openCh1(kRx);
    platform::ManualTimerService& clock = paneClock;
    // The pane keeps using this clock until it closes, which is why paneClock belongs to the
    // fixture and not to this test.
    pane.setTimerService(clock);
    pane.Refresh(); // the refresh runs on the test's clock from here
    auto* save = in<QComboBox>(pane, 50117);
    auto* phantom = in<QComboBox>(pane, 50122);
    ASSERT_TRUE(save->isEnabled());
    ASSERT_TRUE(phantom->isEnabled());
    // received() counts frames from the log, so it has to start empty to be comparable with
    // sentAt.
    emu.clearLog(kRx);
    // A send writes the wanted value into the record; the next poll brings
    // back the transmitter's own. So a change the record holds right after
    // the clock moved was sent at that time.
    const auto held = [&] {
        const TransmitterSettingsBlock& tx = ch1(kRx).transmitterSettings;
        // 3 is SLEEP and 2 is ON, the two wanted values, so the result is 0, 1 or 2.
        return int(tx.powerSave == 3) + int((tx.phantomSwitch >> 4) == 2);
    };
    const auto received = [&] {
        return emu.frames(kRx, cmd::TxPowerSave).size() + emu.frames(kRx, cmd::TxPhantom).size();
    };
    std::vector<std::uint32_t> sentAt;
    // Notes the clock once for each wanted value in the record, then waits until the device has
    // the sends and a poll has cleared them. Without the wait, the next step would see the same
    // value and count one send twice.
    const auto note = [&] {
        for (int i = held(); i > 0; --i)
            sentAt.push_back(clock.now());
        // Time moves on once every send reached the device and a poll undid it.
        ASSERT_TRUE(waitFor([&] { return received() == sentAt.size() && held() == 0; }, 10000))
            << sentAt.size() << " sent, " << received() << " received";
    };
    save->setCurrentIndex(1);
    emit save->activated(1); // SLEEP
    phantom->setCurrentIndex(1);
    emit phantom->activated(1); // ON
    // An ASSERT inside a lambda leaves only the lambda; this wrapper stops the test as well.
    ASSERT_NO_FATAL_FAILURE(note());
    ASSERT_EQ(sentAt.size(), 2u);
    // Long enough for four hold-offs and refreshes, and as long again to see nothing more.
    constexpr std::uint32_t kStepMs = 100;
    for (std::uint32_t ms = 0; ms < 6 * (TransmitterResend::kHoldOffMs + kPaneRefreshMs); ms += kStepMs) {
        // Time moves in small steps, with the sends settled after each, so a resend is timed to
        // within 100 ms.
        clock.advance(kStepMs);
        ASSERT_NO_FATAL_FAILURE(note());
    }
    // The budget is common to both settings: four resends each would have given ten.
    ASSERT_EQ(sentAt.size(), 6u) << "two sends and four resends in all";
    // Starts at 2 because the first two sends were made at the same clock time. From there each
    // gap must exceed the hold-off, so the two settings are not resent together either.
    for (std::size_t i = 2; i < sentAt.size(); ++i)
        EXPECT_GT(sentAt[i] - sentAt[i - 1], TransmitterResend::kHoldOffMs) << i;
    EXPECT_EQ(save->currentText(), "ACTIVE") << "the record's value once the resends are spent";
    EXPECT_EQ(phantom->currentText(), "OFF");
}

// Online with no transmitter settings every list reads "NO DATA" and only
// Power Save may be enabled; RF remote ON reads the transmitter again.
TEST_F(ChInfoFormTest, NoTransmitterDataOnline)
{
    addReceiver(kRx, kModelDezM08CK);
    devsim::ReceiverModel& device = receiverAt(kRx);
    {
        std::lock_guard lock(device.mutex());
        // A zero here makes the device report no transmitter settings; the name below is stored
        // meanwhile and must appear once the byte is 1 again.
        device.channels[0].tx[L::tx::BatteryValid] = 0;
        std::memcpy(&device.channels[0].tx[L::tx::Name], "MIC1\0", 5);
    }
    online(kRx);
    frame->sockets.FindReceiverSocket(net(kRx))->ConfirmCustomSetting();
    poll();
    // 0x20 in the record shows that a poll has come in, even though the lists go on hiding it.
    ASSERT_TRUE(waitFor([&] { return ch1(kRx).transmitterSettings.inputLevel == 0x20; }, 3000));
    CChInfoForm& pane = openCh1(kRx);
    // The pane refreshes on real time here, so it gets time for a refresh before the texts are
    // read.
    pumpFor(700);
    // Power Save goes on showing the record (the transmitter takes settings).
    for (int id : {50118, 50019, 50122, 1623, 1624})
        EXPECT_EQ(in<QComboBox>(pane, id)->currentText(), "NO DATA") << id;
    EXPECT_EQ(in<QLineEdit>(pane, 1621)->text(), "NO DATA");
    EXPECT_EQ(in<QLabel>(pane, 50123)->text(), "NO DATA");
    for (int id : {50129, 1621, 50118, 50019, 1630, 50126, 1631, 50128, 50122, 1622, 1623, 1624})
        EXPECT_FALSE(in(pane, id)->isEnabled()) << id;
    EXPECT_TRUE(in(pane, 50117)->isEnabled());
    saveScreenshot(pane, QStringLiteral("dez-ch1-tx-nodata"));

    {
        std::lock_guard lock(device.mutex());
        device.channels[0].tx[L::tx::BatteryValid] = 1;
        device.channels[0].txStatus[3] = 1; // the RF remote link byte
    }
    in<QRadioButton>(pane, 50106)->click();
    ASSERT_TRUE(waitFrames(kRx, cmd::TransmitterInfo, 1));
    ASSERT_TRUE(waitFor([&] { return in<QLineEdit>(pane, 1621)->text() == "MIC1"; }, 3000));
    EXPECT_EQ(in<QComboBox>(pane, 50117)->currentText(), "ACTIVE");
    EXPECT_EQ(in<QLineEdit>(pane, 1631)->text(), "OFF");
    EXPECT_TRUE(in(pane, 1621)->isEnabled());
    saveScreenshot(pane, QStringLiteral("dez-ch1-tx-online"));
}

// Online, every transmitter control writes its record and sends its one SET.
TEST_F(ChInfoFormTest, EachTransmitterControlSendsItsSet)
{
    addReceiver(kRx, kModelDezM08CK);
    ChannelRecord& c = ch1(kRx);
    c.transmitterType.rfPowerEntries = {0x1001, 0x200A, 0x4032};
    c.transmitterType.rfPowerCount = 3;
    c.transmitterType.attMax = 30;
    c.transmitterType.attStep = 3;
    c.transmitterType.lcfEntries = {0, 20, 30};
    c.transmitterType.lcfCount = 3;
    devsim::ReceiverModel& device = receiverAt(kRx);
    {
        std::lock_guard lock(device.mutex());
        auto& tx = device.channels[0].tx;
        // Each start value differs from what the cases below choose: phantom 1 against 2, input 1
        // against 2, and 0x41 has the bits of value 2 and 4 clear.
        tx[L::tx::PhantomSwitch] = 0x11;
        tx[L::tx::InputLevel] = 0x10;
        tx[L::tx::Switches] = 0x41;
        device.channels[0].txStatus[3] = 1;
    }
    online(kRx);
    poll();
    ASSERT_TRUE(waitFor([&] { return c.transmitterSettings.switches == 0x41; }, 3000));
    CChInfoForm& pane = openCh1(kRx);
    EXPECT_TRUE(waitFor([&] { return in<QLabel>(pane, 1625)->text() == "ON"; }, 3000))
        << in<QLabel>(pane, 1625)->text().toStdString();
    // Chooses like a user: the list must be enabled, and activated() has to be emitted because
    // setCurrentIndex() does not do it.
    const auto pick = [&](int id, int index) {
        auto* combo = in<QComboBox>(pane, id);
        ASSERT_TRUE(combo->isEnabled()) << id;
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        std::uint8_t command;
        std::function<bool()> recorded;
    };
    const TransmitterSettingsBlock& tx = c.transmitterSettings;
    // The predicates look at just the part of the record a control sets. The mask 0xF3FF leaves
    // out the two bits 0x0C00 of the RF power.
    const Case cases[] = {
        {"rf power", [&] { pick(50118, 2); }, cmd::TxRfPower, [&] { return (tx.rfPower & 0xF3FF) == 0x4032; }},
        {"input", [&] { pick(50019, 1); }, cmd::TxInputLevel, [&] { return tx.inputLevel >> 4 == 2; }},
        {"+48V", [&] { pick(50122, 1); }, cmd::TxPhantom, [&] { return tx.phantomSwitch >> 4 == 2; }},
        {"sg", [&] { pick(1623, 1); }, cmd::TxInternalSg, [&] { return (tx.switches & 4) != 0; }},
        {"lock", [&] { pick(1624, 1); }, cmd::TxPowerLock, [&] { return (tx.switches & 2) != 0; }},
        {"reset", [&] { in<QPushButton>(pane, 1622)->click(); }, cmd::TxTimeReset,
         [&] { return tx.status5[0] == 0 && tx.status5[1] == 0; }},
        {"lcf", [&] { in<QSpinBox>(pane, 50128)->stepUp(); }, cmd::TxLcf, [&] { return tx.lcf == 20; }},
        {"name",
         [&] {
             auto* name = in<QLineEdit>(pane, 1621);
             name->setFocus();
             name->setText(QStringLiteral("VOX 1"));
             QTest::keyClick(name, Qt::Key_Return);
         },
         cmd::TxName, [&] { return platform::ansiFieldToString(tx.transmitterName) == "VOX 1"; }},
        // Last: a sleeping transmitter reports no settings.
        {"power save", [&] { pick(50117, 1); }, cmd::TxPowerSave, [&] { return tx.powerSave == 3; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        emu.clearLog(kRx);
        k.act();
        ASSERT_TRUE(waitFrames(kRx, k.command, 1));
        EXPECT_TRUE(k.recorded());
        // A second look after 400 ms would catch a repeated SET.
        pumpFor(400);
        EXPECT_EQ(count(kRx, k.command), 1);
    }
}

// An RF power the list has no entry for shows as an extra last entry that is
// not offered while the list is open.
TEST_F(ChInfoFormTest, RfPowerExtraEntry)
{
    addReceiver(kRx, kModelDezM08CK);
    ChannelRecord& c = ch1(kRx);
    c.transmitterType.rfPowerEntries = {0x1001, 0x200A, 0x4032};
    c.transmitterType.rfPowerCount = 3;
    // Not among the three entries: the high digit 2 reads "Mid" and 0x19 is 25, hence "Mid 25mW".
    c.transmitterSettings.rfPower = 0x2019;
    CChInfoForm& pane = openCh1(kRx);
    auto* power = in<QComboBox>(pane, 50118);
    ASSERT_EQ(power->count(), 4);
    EXPECT_EQ(power->currentText(), "Mid 25mW");
    // The three real entries are offered in the open list; closing it without a choice puts the
    // extra entry back and selects it.
    power->showPopup();
    EXPECT_EQ(power->count(), 3);
    power->hidePopup();
    EXPECT_EQ(power->count(), 4);
    EXPECT_EQ(power->currentText(), "Mid 25mW");
    power->setCurrentIndex(0);
    emit power->activated(0);
    EXPECT_EQ(power->count(), 3);
    EXPECT_EQ(c.transmitterSettings.rfPower & 0xF3FF, 0x1001);
}

// The focus leaves a control the pane disables while the transmitter reports
// nothing and comes back to it when the settings return.
TEST_F(ChInfoFormTest, FocusComesBackAfterASpellWithoutTransmitterData)
{
    addReceiver(kRx, kModelDezM08CK);
    ChannelRecord& c = ch1(kRx);
    c.transmitterType.rfPowerEntries = {0x1001, 0x200A, 0x4032};
    c.transmitterType.rfPowerCount = 3;
    devsim::ReceiverModel& device = receiverAt(kRx);
    online(kRx);
    poll();
    ASSERT_TRUE(waitFor([&] { return c.transmitterSettings.inputLevel == 0x20; }, 3000));
    CChInfoForm& pane = openCh1(kRx);
    auto* power = in(pane, 50118);
    ASSERT_TRUE(waitFor([&] { return power->isEnabled(); }, 3000));
    pumpFor(400); // a pass with valid data arms the memory; none tells when it has run
    power->setFocus();
    ASSERT_TRUE(power->hasFocus());
    // Switches the device between reporting settings and reporting none; polling carries the
    // change to the record and the refresh carries it to the pane, so each call is followed by
    // waits.
    const auto valid = [&](std::uint8_t v) {
        std::lock_guard lock(device.mutex());
        device.channels[0].tx[L::tx::BatteryValid] = v;
    };
    valid(0);
    ASSERT_TRUE(waitFor([&] { return !power->isEnabled(); }, 3000));
    // The focus must really go, or its return below would prove nothing.
    EXPECT_TRUE(waitFor([&] { return !power->hasFocus(); }, 3000));
    valid(1);
    ASSERT_TRUE(waitFor([&] { return power->isEnabled(); }, 3000));
    EXPECT_TRUE(waitFor([&] { return power->hasFocus(); }, 3000));
}
