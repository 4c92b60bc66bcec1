// The single transmitter loads (modes 5 and 8) against emulated receivers:
// the file's transmitter settings written into the channel record reach the
// transmitter through its receiver channel.
#include "AllDevicesFixture.h"

#include "model/FirmwareGates.h"
#include "platform/AnsiText.h"

namespace {

using namespace loadtest;
using devsim::ipv4;
namespace L = devsim::layout;

// Loads one transmitter through its receiver channel, with the singleTransmitter step table. The
// link is set up and the records are seeded first; prepared then picks the target, keeps the old
// settings and name, and writes the new ones into the channel record. Mode 5 addresses a receiver
// directly, while mode 8 asks the base unit first whether the receiver is in its slot. Results are
// read from the emulated transmitter, the frames, the compare marks and the channel labels.
const std::uint32_t kRx = ipv4(127, 0, 0, 2);
const std::uint32_t kZq = ipv4(127, 0, 0, 9);
const std::uint32_t kSlot = ipv4(127, 0, 0, 21);

class LoadSingleTransmitterTest : public AllDevicesTest {
protected:
    // Links a transmitter on both channels and makes the status carry its settings. Call it before
    // seedFromDevices, or the records would miss what the transmitters report.
    void link(devsim::ReceiverModel& m)
    {
        for (int c = 0; c < 2; ++c) {
            m.setTransmitterLink(c, true);
            m.channels[std::size_t(c)].txStatus[3] = 1;
        }
    }
    // The view's part: back up, keep the present name, write the file's settings.
    std::unique_ptr<CLoadSettings> prepared(int mode, std::uint32_t address, int channel,
                                            const std::function<void(ChannelRecord&)>& writeFile)
    {
        frame.loadMode = mode;
        g_loadTargetAddress = int(net(address));
        // Callers count channels from 1 but the global counts from 0, so channel 2 is stored as 1.
        g_loadTargetChannel = channel - 1;
        auto d = makeDialog(DefaultLoadSequences().singleTransmitter);
        d->run().Device().BackupTransmitterLoadSettings();
        // The parameter hides the fixture's method of the same name, hence the explicit this.
        ChannelRecord& ch = this->channel(address, channel);
        // Has to run before writeFile overwrites the name field; after a failed load the channel
        // shows this kept name again.
        d->run().Transmitters().KeepPreviousName(AnsiFieldToString(16, ch.transmitterSettings.transmitterName));
        writeFile(ch);
        return d;
    }
    // Hides the base version, so the tests here run with the bound 3000000 without passing it
    // themselves.
    void runToEnd(CLoadSettings& d) { AllDevicesTest::runToEnd(d, 3000000); }
};

TEST_F(LoadSingleTransmitterTest, TheFilesSettingsReachTheTransmitterAndTheTreeShowsItsName)
{
    devsim::ReceiverModel& m = addReceiver(kRx, kModelDezM08CK);
    link(m);
    seedFromDevices();
    frame.singleSettingFileName = "mic.rove";
    auto d = prepared(LOAD_SINGLE_TRANSMITTER, kRx, 2, [](ChannelRecord& ch) {
        ch.transmitterSettings.lcf = 40;
        // Fills the whole 16-byte field, five letters and eleven zero bytes, so nothing of the
        // former name is left behind them.
        std::memcpy(ch.transmitterSettings.transmitterName, "VOCAL\0\0\0\0\0\0\0\0\0\0\0", 16);
    });
    runToEnd(*d);

    // This load reports 0 even when it succeeds, so success is shown by the absence of boxes and
    // by the values in the transmitter.
    EXPECT_EQ(d->run().GoesOnline(), 0) << lastBox();
    EXPECT_TRUE(boxTexts().empty()) << lastBox();
    const auto frames = framesOf(m);
    EXPECT_EQ(m.channels[1].tx[L::tx::Lcf], 40);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&m.channels[1].tx[L::tx::Name])), "VOCAL");
    EXPECT_TRUE(has(frames, "G50/2"));
    EXPECT_FALSE(has(frames, "G50/1"));
    EXPECT_FALSE(has(frames, "S84/1"));
    // ATT only with MIC input, +48V only when the transmitter has it.
    EXPECT_FALSE(has(frames, "S87/2"));
    EXPECT_FALSE(has(frames, "S85/2"));
    // Labels are keyed by the channel record's id, not by the channel number.
    EXPECT_EQ(frame.channelLabels[channel(kRx, 2).id], "VOCAL");
    EXPECT_EQ(frame.messageLog.of(WM_LOG_MESSAGE).size(), 1u);
}

TEST_F(LoadSingleTransmitterTest, ANoDataNameIsNeitherSentNorMarkedAndASettingThatNeverTakesFailsTheLoad)
{
    devsim::ReceiverModel& m = addReceiver(kRx, kModelDezM08CK);
    link(m);
    // The emulated transmitter ignores command 84, so the LCF keeps differing; the load sends it
    // three times in all and then gives up.
    m.channels[1].setsNotTaken = {84};
    seedFromDevices();
    const QString before = AnsiFieldToString(16, channel(kRx, 2).transmitterSettings.transmitterName);
    auto d = prepared(LOAD_SINGLE_TRANSMITTER, kRx, 2, [](ChannelRecord& ch) {
        ch.transmitterSettings.lcf = 40;
        platform::stringToAnsiField(QStringLiteral("<NO DATA>"), ch.transmitterSettings.transmitterName, 16);
    });
    runToEnd(*d);

    const auto frames = framesOf(m);
    EXPECT_FALSE(has(frames, "S91/2"));
    EXPECT_EQ(count(frames, "S84/2"), 3);
    const std::uint8_t marks = record(kRx).compareMarks[rxmark::channelByte(2, 3)];
    // Equality, not a bit test: the LCF is the single mark, so the placeholder name was not
    // counted as a difference.
    EXPECT_EQ(marks, rxmark::TxLcf);
    EXPECT_FALSE(lastBox().empty());
    EXPECT_EQ(d->run().GoesOnline(), 0);
    // The channel keeps the name it had before the load.
    EXPECT_EQ(AnsiFieldToString(16, channel(kRx, 2).transmitterSettings.transmitterName), before);
    // A failed load must not rename the channel in the tree.
    EXPECT_TRUE(frame.channelLabels.empty());
}

TEST_F(LoadSingleTransmitterTest, ABaseUnitWhoseSlotHoldsAnotherReceiverEndsTheLoadBeforeTheTransmitter)
{
    devsim::BaseUnitModel& zq = addBaseUnit(kZq);
    devsim::ReceiverModel& p = addPortable(zq, kZq, 1, kSlot);
    link(p);
    seedFromDevices();
    // Done after seeding, so record and base unit disagree about slot index 1, which is the mark
    // Slot2 below.
    zq.slotReports[1].address = ipv4(127, 0, 0, 77);
    auto d = prepared(LOAD_SINGLE_TRANSMITTER_VIA_BASE, kSlot, 1, [](ChannelRecord& ch) { ch.transmitterSettings.lcf = 40; });
    runToEnd(*d);

    EXPECT_EQ(framesOf(zq), (std::vector<std::string>{"S11", "G4"}));
    EXPECT_TRUE(framesOf(p).empty());
    // Slot2 stands alone here, whereas the portable receiver load (mode 7) adds NoResponse in the
    // same situation.
    EXPECT_EQ(std::uint16_t(frame.data.Devices().FindBaseUnit(net(kZq))->compareMarks), zqmark::Slot2);
    EXPECT_EQ(lastBox().substr(0, 64), "A receiver or a base unit does not response to Dezodazizevedar.\n");
    EXPECT_EQ(std::uint32_t(frame.data.Devices().FindBaseUnit(net(kZq))->slotAddresses[1]), net(kSlot));
}

} // namespace
