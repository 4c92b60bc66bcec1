// The scan sequence against emulated receivers: which requests, in which
// order, to which channel; rounds, busy retries, stop, restore and the
// receiver that never leaves its scan.
#include "ScanFixture.h"

#include <algorithm>

namespace scantest {
namespace {

// Addresses are in host order, as the emulator's log takes them; the fixture converts them for the
// program's records.
constexpr std::uint32_t kA = ipv4(127, 0, 0, 2);
constexpr std::uint32_t kB = ipv4(127, 0, 0, 3);

// The requests that put a band-block receiver back: the unit's band block first, then each of the
// three settings for channel 1 and channel 2.
const std::vector<std::string> kRestoreBandBlockModel = {"S27", "S18/1", "S18/2", "S32/1", "S32/2", "S42/1", "S42/2"};

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Time of the first scan frame with this sub-code, or -1 if there is none. isSet tells writes from
// reads: 3 with true finds "S37.3", 255 with false finds "G37.255". The size is tested first
// because byte 7 exists only in frames with a payload.
std::int64_t firstTime(const devsim::NetEmulator& emu, std::uint32_t a, std::uint8_t sub, bool isSet)
{
    for (const devsim::ReceivedFrame& f : emu.frames(a, cmd::Scan))
        if (f.bytes.size() > kPacketOverhead && f.bytes[7] == sub && (f.bytes[3] == 1) == isSet)
            return f.timeMs;
    return -1;
}

class SpectrumScan : public ScanTest {};

TEST_F(SpectrumScan, BandBlockModelSetsItsBandBlockFirstAndIsRestored)
{
    receiver(kA, kModelDezM08CK);
    online();
    run({target(kA)});
    ASSERT_TRUE(finished());
    // The number of reads depends on timing, so they are taken out before the exact order is
    // compared.
    const auto got = without(scanRequests(emu, kA), "G37.255/1");
    EXPECT_EQ(got, concat({{"S27", "S18/1", "S32/1", "S37.3/1"}, kRestoreBandBlockModel}));
    // Two reads at least: one while the scan may run, one after it ended.
    const auto all = scanRequests(emu, kA);
    EXPECT_GE(std::count(all.begin(), all.end(), "G37.255/1"), 2);
    EXPECT_FALSE(sequence->scanning);
    ASSERT_EQ(display.written.size(), 1u);
    // Channels 0 to 23 of the target give 24 points.
    EXPECT_EQ(std::get<3>(display.written[0]), 24);
    EXPECT_EQ(display.progress.back().first, display.progress.back().second);
}

TEST_F(SpectrumScan, UnitBandModelNeverGetsTheBandBlock)
{
    receiver(kA, kModelDezM08C);
    online();
    run({target(kA)});
    ASSERT_TRUE(finished());
    // This model takes S18 for the whole unit, without a channel, both before the scan and in the
    // restore. The restore has no S27 and no S42, unlike the band-block model.
    EXPECT_EQ(without(scanRequests(emu, kA), "G37.255/1"),
              (std::vector<std::string>{"S18", "S32/1", "S37.3/1", "S18", "S32/1", "S32/2"}));
}

TEST_F(SpectrumScan, PortableReceiverAddressesTheEntrysChannel)
{
    devsim::ReceiverModel& r = receiver(kA, kModelDezH07CK);
    // The absence is set on both sides, in the record the program holds and in the device, so that
    // later status replies agree with the record.
    online();
    // Channel 1 absent: the scan runs on channel 2 and channel 1 is left alone.
    record(kA).receiverBlock.channelPresence = 0x02;
    r.setChannelPresence(0x02);
    run({target(kA)});
    ASSERT_TRUE(finished());
    const auto got = without(scanRequests(emu, kA), "G37.255/2");
    // Setting up, scanning and restoring all go to channel 2; no request for channel 1 appears
    // even in the restore.
    EXPECT_EQ(got, (std::vector<std::string>{"S18/2", "S32/2", "S37.3/2", "S18/2", "S32/2", "S42/2"}));
}

TEST_F(SpectrumScan, RoundsHoldOneWindowPerReceiver)
{
    receiver(kA, kModelDezM08CK);
    receiver(kB, kModelDezM08CK);
    online();

    // Two windows on one receiver: written, read, then the next one.
    run({target(kA, 1), target(kA, 2)});
    ASSERT_TRUE(finished());
    const auto one = scanRequests(emu, kA);
    const auto firstRead = std::find(one.begin(), one.end(), "G37.255/1");
    // The search starts at the first read, so it finds only a write that came after it. Had both
    // windows been written before any read, it would reach the end.
    const auto secondWrite = std::find(firstRead, one.end(), "S37.3/1");
    EXPECT_NE(firstRead, one.end());
    EXPECT_NE(secondWrite, one.end());
    // Two targets with the same address count as one receiver.
    EXPECT_EQ(sequence->workLists().scanReceivers().size(), 1u);

    // One window on each of two receivers: both written before the first read.
    emu.clearLog(kA);
    emu.clearLog(kB);
    // A fresh display sets its finished count back to 0; with the old count, finished() would
    // return at once.
    display = RecordingDisplay{};
    run({target(kA), target(kB)});
    ASSERT_TRUE(finished());
    // The later of the two writes is compared with the earlier of the two reads, so neither
    // receiver may be read before both are written. A receiver that was not read gives -1 and
    // fails the comparison.
    const std::int64_t lastWrite = std::max(firstTime(emu, kA, 3, true), firstTime(emu, kB, 3, true));
    const std::int64_t firstRead2 = std::min(firstTime(emu, kA, 255, false), firstTime(emu, kB, 255, false));
    ASSERT_GE(lastWrite, 0);
    EXPECT_LT(lastWrite, firstRead2);
    // The 50 ms allow for timer and logging jitter around the read spacing.
    EXPECT_GE(firstRead2 - lastWrite, std::int64_t(SpectrumScanSequence::kReadSpacingMs) - 50);
    EXPECT_EQ(sequence->workLists().scanReceivers().size(), 2u);
    ASSERT_EQ(sequence->workLists().scanTargets().size(), 2u);
    // Only the last target of a round is marked: the first leaves the round open for the second
    // receiver, the second closes it.
    EXPECT_EQ(sequence->workLists().scanTargets()[0].roundEnd, 0u);
    EXPECT_EQ(sequence->workLists().scanTargets()[1].roundEnd, 1u);
}

TEST_F(SpectrumScan, SleepBoxOffSendsNoPowerSave)
{
    receiver(kA, kModelDezM08CK);
    online();
    // Both transmitters could answer a power-save request, so its absence comes from the box being
    // off and not from transmitters that cannot be reached.
    transmitterReady(kA, 1);
    transmitterReady(kA, 2);
    run({target(kA)}, false);
    ASSERT_TRUE(finished());
    EXPECT_TRUE(emu.frames(kA, cmd::TxPowerSave).empty());
}

TEST_F(SpectrumScan, BusyPowerSaveIsSentFourTimesThenTheScanGoesOn)
{
    devsim::ReceiverModel& r = receiver(kA, kModelDezM08CK);
    online();
    transmitterReady(kA, 1);
    transmitterReady(kA, 2);
    // Four busy replies use up the four sends to channel 1, so channel 2 gets a normal answer and
    // needs one send.
    r.powerSaveBusyReplies = 4;
    run({target(kA)}, true);
    ASSERT_TRUE(finished());
    const auto got = scanRequests(emu, kA);
    const auto firstBandBlock = std::find(got.begin(), got.end(), "S27");
    std::string all;
    for (const auto& g : got)
        all += g + " ";
    // Only requests ahead of the first S27 are counted, because S81 is sent again after the scan
    // to wake the transmitters.
    EXPECT_EQ(std::count(got.begin(), firstBandBlock, "S81/1"), 4) << all;
    EXPECT_EQ(std::count(got.begin(), firstBandBlock, "S81/2"), 1);
    EXPECT_NE(std::find(firstBandBlock, got.end(), "S37.3/1"), got.end());
    // Woken afterwards: the transmitters' power save back to 1.
    EXPECT_EQ(got.back(), "S81/2");
    EXPECT_EQ(r.channels[0].tx[devsim::layout::tx::PowerSave], 1);
    EXPECT_EQ(r.channels[1].tx[devsim::layout::tx::PowerSave], 1);
}

TEST_F(SpectrumScan, StopDuringTheWaitAbortsRestoresAndWakes)
{
    // Scans of five seconds are still running when the stop arrives.
    devsim::ReceiverModel& a = receiver(kA, kModelDezM08CK, 5000);
    devsim::ReceiverModel& b = receiver(kB, kModelDezM08CK, 5000);
    online();
    for (std::uint32_t h : {kA, kB}) {
        transmitterReady(h, 1);
        transmitterReady(h, 2);
    }
    // Takes the settings a scan changes: the unit's band block, then channel 1's band, group and
    // channel number. Taken before the run, they are what the restore must bring back.
    const auto before = [](devsim::ReceiverModel& r) {
        return std::tuple{r.unit[devsim::layout::unit::BandBlock], r.channels[0].status[devsim::layout::status::Band],
                          r.channels[0].status[devsim::layout::status::Group], r.channelNumber(0)};
    };
    const auto savedA = before(a), savedB = before(b);
    run({target(kA, 3), target(kB, 4)}, true);
    // Receiver B is the second target, so once its write is seen the round has been written and
    // the sequence is waiting for results.
    ASSERT_TRUE(waitFor([&] { return firstTime(emu, kB, 3, true) >= 0; }, 10000));
    sequence->RequestStop();
    ASSERT_TRUE(finished());

    for (std::uint32_t h : {kA, kB}) {
        const auto got = scanRequests(emu, h);
        EXPECT_EQ(std::count(got.begin(), got.end(), "S37.4/1"), 1) << h;
        const auto abort = std::find(got.begin(), got.end(), "S37.4/1");
        std::vector<std::string> after(abort + 1, got.end());
        after = without(after, "G37.255/1");
        // After the abort come the settings and only then the wake-up, channel 1 before channel 2.
        EXPECT_EQ(after, concat({kRestoreBandBlockModel, {"S81/1", "S81/2"}})) << h;
    }
    EXPECT_EQ(before(a), savedA);
    EXPECT_EQ(before(b), savedB);
    EXPECT_FALSE(a.spectrumScanRunning());
    EXPECT_FALSE(sequence->scanning);
}

TEST_F(SpectrumScan, ReceiverStuckInItsScanIsRestoredAfterTheTimeLimit)
{
    devsim::ReceiverModel& a = receiver(kA, kModelDezM08CK, 600000);
    // The device goes on reporting a running scan even after the abort request, so only the time
    // limit can end the wait.
    a.scanStaysAfterAbort = true;
    online();
    run({target(kA)});
    // Set after run(), which creates the sequence, and before the stop, which starts the wait it
    // limits.
    sequence->abort().SetWaitLimit(1500);
    // The record sees the running scan through the status polls.
    ASSERT_TRUE(waitFor([&] { return channel(kA, 1).channelStatus.status2 == ScanReceivers::kScanStateRunning; },
                        10000));
    sequence->RequestStop();
    ASSERT_TRUE(finished());
    // The device is still scanning, which proves that the restore went ahead on the limit and not
    // because the scan had ended.
    EXPECT_TRUE(a.spectrumScanRunning());
    const auto got = scanRequests(emu, kA);
    const auto abort = std::find(got.begin(), got.end(), "S37.4/1");
    ASSERT_NE(abort, got.end());
    EXPECT_EQ(without(std::vector<std::string>(abort + 1, got.end()), "G37.255/1"), kRestoreBandBlockModel);
    EXPECT_FALSE(sequence->scanning);
    // A receiver that stays stuck must not leave the sequence counted as running.
    EXPECT_EQ(SpectrumScanSequence::RunningCount(), 0);
}

TEST_F(SpectrumScan, FailedRequestStillRestoresTheReceivers)
{
    devsim::ReceiverModel& a = receiver(kA, kModelDezM08CK);
    online();
    const auto bandBlock = a.unit[devsim::layout::unit::BandBlock];
    // The device refuses the S32 request, the last one before the scan write.
    a.injectCommandFault(cmd::GroupChannel, devsim::ReplyFault::Refuse);
    run({target(kA)});
    ASSERT_TRUE(finished());
    EXPECT_TRUE(sequence->failed);
    EXPECT_NE(std::find(display.statuses.begin(), display.statuses.end(),
                        QStringLiteral("Communication timeout occurred.\nScan sequence is aborted.")),
              display.statuses.end());
    const auto got = scanRequests(emu, kA);
    // No scan was written; the receiver gets its own settings back.
    EXPECT_EQ(std::count(got.begin(), got.end(), "S37.3/1"), 0);
    // S32/1 appears once before the restore, so the refused request is not repeated. The restore
    // still runs through to its last request.
    EXPECT_EQ(got, concat({{"S27", "S18/1", "S32/1"}, kRestoreBandBlockModel}));
    EXPECT_EQ(a.unit[devsim::layout::unit::BandBlock], bandBlock);
}

// Both kinds share the same step numbers and differ only in the timer ids made from them. StepOf
// must undo TimerId, or a firing timer would run the neighbouring step.
TEST_F(SpectrumScan, AdviserNumbersItsStepsOneLower)
{
    receiver(kA, kModelDezM08CK);
    online();
    SpectrumScanSequence adviser(SpectrumScanSequence::Kind::Adviser, *frame, display);
    SpectrumScanSequence analyzer(SpectrumScanSequence::Kind::Analyzer, *frame, display);
    for (int step : {int(SpectrumScanSequence::PsCh1), int(SpectrumScanSequence::ScanWrite),
                     int(SpectrumScanSequence::Finish), int(SpectrumScanSequence::Error)}) {
        EXPECT_EQ(analyzer.link().TimerId(step), step);
        EXPECT_EQ(adviser.link().TimerId(step), step - 1);
        EXPECT_EQ(adviser.link().StepOf(adviser.link().TimerId(step)), step);
    }
    EXPECT_EQ(adviser.link().TimerId(SpectrumScanSequence::WorkLists), 0);
}

TEST_F(SpectrumScan, PauseParksTheStepAndResumeSendsTheRequestAgain)
{
    receiver(kA, kModelDezM08CK);
    online();
    run({target(kA)});
    // Waiting for the first group request makes sure the pause lands in the middle of the
    // sequence.
    ASSERT_TRUE(waitFor([&] { return !emu.frames(kA, cmd::GroupChannel).empty(); }, 10000));
    {
        // The pause fields are changed under their lock; the sequence then parks at its next step
        // and stores the number in pausedStep.
        std::lock_guard guard(sequence->pause().lock);
        sequence->pause().pauseRequested = true;
    }
    ASSERT_TRUE(waitFor([&] { return sequence->pause().pausedStep >= 0; }, 10000));
    const int parked = sequence->pause().pausedStep;
    // Counted only after the step has parked, so that any request in the next 300 ms shows up as a
    // difference.
    const std::size_t sent = scanRequests(emu, kA).size();
    linktest::pumpFor(300);
    EXPECT_EQ(scanRequests(emu, kA).size(), sent);
    sequence->ResumeScan();
    ASSERT_TRUE(finished());
    EXPECT_GE(parked, 0);
}


// Steps that wait for a reply resume at the step before them, which sends the request: 3 goes back
// to 2, 47 to 46. The last five pairs wait for no such reply and resume as themselves. The
// sequence is not begun; the parked step is set by hand.
TEST_F(SpectrumScan, ResumeSendsAPausedWaitsRequestAgainAndLeavesOtherStepsAlone)
{
    sequence = std::make_unique<SpectrumScanSequence>(SpectrumScanSequence::Kind::Analyzer, *frame, display);
    // (parked step, step that runs on resume)
    const std::pair<int, int> table[] = {{3, 2},   {5, 4},   {8, 7},   {10, 9},  {12, 11}, {14, 13}, {17, 16},
                                         {20, 19}, {24, 23}, {26, 25}, {28, 27}, {30, 29}, {32, 31}, {34, 33},
                                         {36, 35}, {38, 37}, {41, 40}, {43, 42}, {47, 46}, {6, 6},   {15, 15},
                                         {18, 18}, {39, 39}, {45, 45}};
    for (auto [parked, resumed] : table) {
        {
            std::lock_guard guard(sequence->pause().lock);
            sequence->pause().pausedStep = parked;
        }
        sequence->ResumeScan();
        EXPECT_EQ(sequence->pause().pausedStep, -1);
        // Paused again at once: the step the resume armed parks itself.
        {
            std::lock_guard guard(sequence->pause().lock);
            // Requested before the messages are pumped again, so the resumed step parks and shows
            // its number instead of doing its work.
            sequence->pause().pauseRequested = true;
        }
        ASSERT_TRUE(waitFor([&] { return sequence->pause().pausedStep >= 0; }, 2000)) << parked;
        EXPECT_EQ(sequence->pause().pausedStep, resumed) << parked;
    }
    // Nothing parked: nothing is armed.
    sequence->pause().pausedStep = -1;
    sequence->ResumeScan();
    // With a pause requested, any step that had been armed would park and change pausedStep, so -1
    // after the pumping shows that none was.
    sequence->pause().pauseRequested = true;
    linktest::pumpFor(100);
    EXPECT_EQ(sequence->pause().pausedStep, -1);
    sequence->pause().pauseRequested = false;
}

} // namespace
} // namespace scantest
