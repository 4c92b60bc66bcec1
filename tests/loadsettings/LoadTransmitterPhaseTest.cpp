// The transmitter phase of the all-devices load (mode 1): sleep, load and
// restore passes against emulated receivers and their transmitters.
#include "AllDevicesFixture.h"
#include "common/Screenshot.h"
#include "loadsettings/LoadSequenceSupport.h"

#include <QLabel>
#include <QPixmap>
#include <QProgressBar>

namespace {

using namespace loadtest;
using devsim::ipv4;
namespace L = devsim::layout;

const std::uint32_t kRx = ipv4(127, 0, 0, 4);

class LoadTransmitterPhaseTest : public AllDevicesTest {
protected:
    // A model-4 receiver whose CH1 transmitter (CH2 too when asked) is linked,
    // awake and reporting its settings; the stored configuration is what it reports.
    devsim::ReceiverModel& linkedReceiver(bool ch2Linked = false)
    {
        devsim::ReceiverModel& rx = addReceiver(kRx, kModelDezM08CK);
        for (int c = 0; c < (ch2Linked ? 2 : 1); ++c) {
            rx.setTransmitterLink(c, true);
            rx.channels[std::size_t(c)].txStatus[3] = 1; // the status carries the transmitter's settings
        }
        seedFromDevices();
        return rx;
    }
    // The values of the power-save sets on `channel`, in order.
    static std::vector<int> powerSaveSets(const devsim::DeviceModel& m, int channel)
    {
        std::vector<int> out;
        for (const devsim::Bytes& f : m.requests())
            if (f[3] == 1 && f[4] == 81 && f[2] == channel)
                out.push_back(f[7]);
        return out;
    }
    static std::vector<std::string> between(const std::vector<std::string>& frames, std::size_t from, std::size_t to)
    {
        return {frames.begin() + std::ptrdiff_t(from), frames.begin() + std::ptrdiff_t(to)};
    }
};

TEST_F(LoadTransmitterPhaseTest, ALinkedTransmitterIsPutToSleepWokenLoadedPutBackAndGivenItsPowerSave)
{
    devsim::ReceiverModel& rx = linkedReceiver();
    channel(kRx, 1).transmitterSettings.lcf = 20; // the stored LCF differs from the transmitter's
    CLoadSettings& d = run(LOAD_ALL_WITH_TRANSMITTERS);

    EXPECT_EQ(d.result(), CLoadSettings::kIdOk);
    EXPECT_EQ(d.run().GoesOnline(), 1) << lastBox();
    EXPECT_EQ(rx.channels[0].tx[L::tx::Lcf], 20);
    // Sleep pass 3, woken 1, back to sleep 3, the initial power save 1 (each set repeated per cycle).
    std::vector<int> sets = powerSaveSets(rx, 1);
    sets.erase(std::unique(sets.begin(), sets.end()), sets.end());
    EXPECT_EQ(sets, (std::vector<int>{3, 1, 3, 1}));
    EXPECT_TRUE(powerSaveSets(rx, 2).empty()); // CH2 has no transmitter

    const auto frames = framesOf(rx);
    const auto firstPowerSave = std::find(frames.begin(), frames.end(), "S81/1") - frames.begin();
    const auto sendPhase = between(frames, 0, std::size_t(firstPowerSave));
    for (const char* f : {"S33/1", "S34/1", "S33/2", "S34/2"})
        EXPECT_FALSE(has(sendPhase, f)) << f;
    EXPECT_TRUE(has(sendPhase, "G50/1")); // the linked channel's transmitter was compared
    EXPECT_FALSE(has(sendPhase, "G50/2"));
    // Load pass: group/channel to the transmitter and its result, the LCF, the encryption.
    for (const char* f : {"S88/1", "G89/1", "S84/1", "S33/1"})
        EXPECT_EQ(count(frames, f), 1) << f;
    EXPECT_FALSE(has(frames, "S84/2"));
    EXPECT_LT(std::find(frames.begin(), frames.end(), "S88/1"), std::find(frames.begin(), frames.end(), "S84/1"));
    // Only the channel without a transmitter is marked, as having none.
    std::uint8_t expected[15] = {};
    expected[rxmark::channelByte(2, 3)] = rxmark::TxType;
    EXPECT_EQ(std::memcmp(record(kRx).compareMarks, expected, 15), 0);
    EXPECT_EQ(channel(kRx, 1).transmitterSettings.lcf, 20);
    EXPECT_EQ(d.progressPosition(), 100);
}

TEST_F(LoadTransmitterPhaseTest, ASettingThatNeverTakesIsReadFortyFiveTimesOnChannelTwoAndResentThriceOnChannelOne)
{
    devsim::ReceiverModel& rx = linkedReceiver(true);
    for (int c = 1; c <= 2; ++c)
        channel(kRx, c).transmitterSettings.lcf = 40;
    rx.channels[0].setsNotTaken = {84};
    rx.channels[1].setsNotTaken = {84};
    const ChannelRecord ch2Before = channel(kRx, 2);
    boxAnswer = 2;
    CLoadSettings& d = run(LOAD_ALL_WITH_TRANSMITTERS);

    const auto frames = framesOf(rx);
    EXPECT_EQ(count(frames, "S84/1"), 4);
    EXPECT_EQ(count(frames, "S84/2"), 3);
    // After CH2's first set: reads only, a set after every 15th, 45 reads in all.
    const auto first = std::find(frames.begin(), frames.end(), "S84/2");
    const auto end = std::find_if(first + 1, frames.end(), [](const std::string& f) { return f != "G16" && f != "S84/2"; });
    const std::vector<std::string> retries(first + 1, end);
    // 45 confirming reads, then one read for each of the five further items that apply.
    EXPECT_EQ(count(retries, "G16"), 45 + 5);
    EXPECT_EQ(retries[15], "S84/2");
    EXPECT_EQ(retries[31], "S84/2");

    for (int c = 1; c <= 2; ++c)
        EXPECT_EQ(record(kRx).compareMarks[rxmark::channelByte(c, 3)], rxmark::TxLcf) << c;
    EXPECT_EQ(d.run().Findings().Summary(), loadseq::notAppliedText());
    EXPECT_EQ(lastBox().substr(0, 60),
              std::string(" Dezodazizevedar failed to load some setting to some devices.\n They are").substr(0, 60));
    // The records hold the stored settings, not what the transmitter reported.
    EXPECT_EQ(std::memcmp(&channel(kRx, 2).transmitterSettings, &ch2Before.transmitterSettings,
                          sizeof ch2Before.transmitterSettings),
              0);
}

TEST_F(LoadTransmitterPhaseTest, CancelDuringASecureKeyAcquisitionStopsItWithTheDeviceBeforeTheDialogEnds)
{
    devsim::ReceiverModel& rx = linkedReceiver();
    channel(kRx, 1).channelStatus.encryptionMode = 3;
    rx.channels[0].secureKeyStart = {100, 1, 0}; // busy for a long time
    bool cancelled = false;
    CLoadSettings& d = run(LOAD_ALL_WITH_TRANSMITTERS, [&, all = DefaultLoadSequences().allDevices](LoadRun& dlg, int step) {
        if (step == 175 && !cancelled && dlg.engine().ReplyArrived()) {
            cancelled = true;
            m_run->OnBnClickedCancel(); // the dialog this run belongs to
            return true;
        }
        return all(dlg, step);
    });
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(d.result(), CLoadSettings::kIdCancel);
    std::vector<int> secureKeyRequests;
    for (const devsim::Bytes& f : rx.requests())
        if (f[3] == 1 && f[4] == 35)
            secureKeyRequests.push_back(f[7]);
    EXPECT_EQ(secureKeyRequests, (std::vector<int>{1, 2}));
    EXPECT_EQ(framesOf(rx).back(), "G38/1"); // the stop is confirmed, nothing follows
}

TEST_F(LoadTransmitterPhaseTest, ATransmitterThatStopsAnsweringEndsTheRunFailed)
{
    devsim::ReceiverModel& rx = linkedReceiver();
    boxAnswer = 2;
    CLoadSettings& d = run(LOAD_ALL_WITH_TRANSMITTERS, [&, all = DefaultLoadSequences().allDevices](LoadRun& dlg, int step) {
        if (step == 107)
            rx.injectFault(devsim::ReplyFault::Silent, 100000);
        return all(dlg, step);
    });
    EXPECT_EQ(d.run().Findings().Summary(), loadseq::notAppliedText());
    EXPECT_EQ(d.run().GoesOnline(), 0);
    EXPECT_FALSE(lastBox().empty());
    EXPECT_EQ(frame.messageLog.of(WM_LOG_MESSAGE).size(), 1u);
}

TEST_F(LoadTransmitterPhaseTest, TheDialogShowsTheTransmitterBeingLoadedAndTheBarMoves)
{
    linkedReceiver();
    std::strcpy(record(kRx).receiverBlock.name, "R&D");
    QString shown, label;
    int position = -1;
    run(LOAD_ALL_WITH_TRANSMITTERS, [&, all = DefaultLoadSequences().allDevices](LoadRun& dlg, int step) {
        if (step == 119 && shown.isEmpty()) {
            m_run->show();
            shown = dlg.StatusText();
            label = m_run->findChild<QLabel*>("1549")->text();
            position = m_run->findChild<QProgressBar*>("1550")->value();
            saveScreenshot(*m_run, QStringLiteral("load-transmitter-phase"));
        }
        return all(dlg, step);
    });
    EXPECT_EQ(shown, "Now loading settings of \"R&&D[CH-1]\"'s transmitter...");
    EXPECT_EQ(label, "Now loading settings of \"R&D[CH-1]\"'s transmitter...");
    EXPECT_EQ(position, 40); // the load pass of the first of two transmitters
}

} // namespace
