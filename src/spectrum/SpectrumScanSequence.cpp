/*
 * Runs a spectrum scan as a state machine in which each timer tick performs one step and arms the
 * next. Begin resets the state and arms the first step; onTimer looks for a lost receiver, a stop
 * and a pause before runStep hands the step to its phase. A normal run puts transmitters to sleep,
 * writes scan windows round by round, reads the results, restores the receivers and wakes the
 * transmitters. A request step changes the device record, sends the command and arms the wait step
 * that polls for the answer. m_current and m_index hold the position in whichever list the phase
 * walks.
 */
#include "spectrum/SpectrumScanSequence.h"

#include "link/CommandTable.h"
#include "link/LinkResult.h"
#include "model/DeviceCodes.h"
#include "model/DeviceRecords.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// Sequences between Begin and finish. m_counted records whether this object is included, so each
// one adds and removes itself once.
std::atomic<int> g_running{0};

// Values written to transmitterSettings.powerSave before cmd::TxPowerSave is sent.
constexpr std::uint8_t kPowerSaveSleep = 3;
constexpr std::uint8_t kPowerSaveActive = 1;
constexpr std::uint32_t kWakeTimeoutMs = 1500;
// A power-save request the receiver refused as busy is sent again this often.
constexpr int kBusyRetries = 3;
constexpr std::uint32_t kBusyRetrySpacingMs = 300;

const char* const kTimeoutText = "Communication timeout occurred.\nScan sequence is aborted.";
const char* const kRestoreText = "Now restoring GP/CH setting of all receivers.";
const char* const kWakeText = "Now restoring power save setting of all transmitters.";
const char* const kSleepText = "Now set all transmitters to \"Sleep mode\".";

// True for the two models whose band is restored channel by channel and whose codec mode is
// restored too. Of these, only kModelDezM08CK is sent a band block.
bool isWaitWithoutBandBlock(int model) { return model == kModelDezM08CK || model == kModelDezH07CK; }

using Step = SpectrumScanSequence::Step;

// The step a resumed wait goes back to: its request; any other step itself.
int requestOf(int step)
{
    // A wait step added to the enum needs a pair here as well; without one, a resumed scan would
    // poll again without having sent its request again.
    static const std::pair<Step, Step> kRequestOfWait[] = {
        {Step::PsCh1Wait, Step::PsCh1},           {Step::PsCh2Wait, Step::PsCh2},
        {Step::BandBlockWait, Step::BandBlock},   {Step::BandWait, Step::Band},
        {Step::GpChWait, Step::GpCh},             {Step::ScanWriteWait, Step::ScanWrite},
        {Step::Read1Wait, Step::Read1},           {Step::Read2Wait, Step::Read2},
        {Step::RBandBlockWait, Step::RBandBlock}, {Step::RBandCh1Wait, Step::RBandCh1},
        {Step::RBandCh2Wait, Step::RBandCh2},     {Step::RBandWait, Step::RBand},
        {Step::RGpCh1Wait, Step::RGpCh1},         {Step::RCodec1Wait, Step::RCodec1},
        {Step::RCodec2Wait, Step::RCodec2},       {Step::RGpCh2Wait, Step::RGpCh2},
        {Step::WakeCh1Wait, Step::WakeCh1},       {Step::WakeCh2Wait, Step::WakeCh2},
        {Step::AbortWait, Step::Abort},
    };
    for (const auto& [wait, request] : kRequestOfWait)
        if (wait == step)
            return request;
    return step;
}

} // namespace

// The timer callback holds this object's address, which stays valid because the class can be
// neither copied nor assigned.
SpectrumScanSequence::SpectrumScanSequence(Kind kind, DeviceFrame& frame, SpectrumScanDisplay& window)
    : m_window(window), m_receivers(frame), m_link(kind, frame, [this](int id) { onTimer(id); })
{
}

SpectrumScanSequence::~SpectrumScanSequence()
{
    // The engine is stopped before anything else, as its timer callback points into this object.
    // The count is corrected only if a scan was begun and did not reach finish.
    m_link.engine().Stop();
    if (m_counted)
        --g_running;
}

int SpectrumScanSequence::RunningCount() { return g_running.load(); }

void SpectrumScanSequence::Begin(std::vector<ScanTargetEntry> requested, bool sleepTransmitters, bool continuous)
{
    m_lists.SetRequested(std::move(requested));
    m_sleep = sleepTransmitters;
    m_continuous = continuous;
    scanning = true;
    stopRequested = abortRunning = failed = false;
    m_abort.Reset();
    m_retuned = m_scanWritten = false;
    // -1 stands for no parked step; ResumeScan acts on values from 0 up only.
    m_pause.pausedStep = -1;
    repeatDone = 1;
    m_index = m_roundFirst = m_roundLast = 0;
    m_busyRetries = 0;
    m_current = ScanTargetEntry{};
    // A second Begin before finish restarts the scan without counting this sequence twice.
    if (!m_counted) {
        m_counted = true;
        ++g_running;
    }
    m_link.engine().Resume();
    m_progress.Begin(m_continuous);
    if (m_link.kind() == Kind::Adviser) {
        // The adviser's dialog prepares the lists before its first tick.
        m_window.ScanWindowsCleared();
        buildWorkLists();
        m_link.Arm(WorkLists, 1);
    } else {
        m_window.ScanStatus(QString());
        m_link.Arm(Start, 1);
    }
}

void SpectrumScanSequence::RequestStop() { stopRequested = true; }

void SpectrumScanSequence::ResumeScan()
{
    // Lift gives back a timer id, which differs between the two kinds, so it is turned into a
    // logical step first. A scan parked at GpChWait (12) goes on at GpCh (11) and sends the group
    // and channel again.
    const int parked = m_pause.Lift();
    if (parked >= 0)
        m_link.Arm(requestOf(m_link.StepOf(parked)), 10);
}

// ---- work lists ------------------------------------------------------------

void SpectrumScanSequence::buildWorkLists()
{
    m_lists.Build();
    if (!m_lists.powerSaveTargets().empty())
        m_current = m_lists.powerSaveTargets().front();
    const std::vector<ScanTargetEntry>& targets = m_lists.scanTargets();
    // The last target's repeat count stands for the whole scan; an empty list counts as one pass.
    const int repeat = targets.empty() ? 1 : targets.back().repeatCount;
    // Each power-save target counts twice, once for sleeping and once for waking. With 3 repeats,
    // a pass estimate of 10 and 4 targets, the maximum is 3 * 10 + 2 * 4 = 38.
    m_progress.SetMaximum(int(float(repeat) * m_lists.passEstimate()
                              + (m_sleep ? 2.0f * float(m_lists.powerSaveTargets().size()) : 0.0f)));
}

// ---- progress and texts ----------------------------------------------------

QString SpectrumScanSequence::runningText() const
{
    // A continuous scan has no total, and NextPass keeps repeatDone from growing, so no count is
    // shown.
    if (m_continuous)
        return QStringLiteral("Now running spectrum analyzer.");
    return QString::asprintf("Now running spectrum analyzer. (%d/%d)", repeatDone, int(m_current.repeatCount));
}

// ---- requests --------------------------------------------------------------

void SpectrumScanSequence::powerSaveWait(int requestStep, int nextStep, std::uint32_t nextMs)
{
    // The wake steps have higher numbers than the sleep steps, so the request step alone tells the
    // direction.
    const bool waking = requestStep >= WakeCh1;
    // Relies on each wait following its request directly in the Step enum.
    const int self = requestStep + 1;
    switch (m_link.Poll(waking, m_current.address)) {
    case DeviceStepEngine::Reply::Pending: m_link.Arm(self, 1); return;
    case DeviceStepEngine::Reply::Ok:
        m_busyRetries = 0;
        m_link.Arm(nextStep, nextMs);
        return;
    case DeviceStepEngine::Reply::Failed: break;
    }
    // A refusal is no failure. The request is sent up to three more times, 300 ms apart, so four
    // times in all; after that the sequence moves on as if it had been answered.
    if (m_link.engine().Result() == kLinkRefused) {
        if (m_busyRetries < kBusyRetries) {
            ++m_busyRetries;
            m_link.Arm(requestStep, kBusyRetrySpacingMs);
        } else {
            m_busyRetries = 0;
            m_link.Arm(nextStep, nextMs);
        }
        return;
    }
    m_busyRetries = 0;
    if (waking) {
        // A transmitter that cannot be woken is passed over; the others still are.
        failed = true;
        m_window.ScanStatus(QString::fromLatin1(kTimeoutText));
        // Going to WakeNext also leaves out channel 2 of this transmitter.
        m_link.Arm(WakeNext, 1);
        return;
    }
    armError();
}

// ---- transitions -----------------------------------------------------------

void SpectrumScanSequence::armError()
{
    failed = true;
    // With abortRunning set, onTimer no longer diverts to Abort for a stop or a lost receiver, so
    // the Error step and the clean-up after it can run.
    abortRunning = true;
    m_link.Arm(Error, 1);
}

void SpectrumScanSequence::armFirstScanStep(std::uint32_t ms)
{
    // Only kModelDezM08CK has its band block set before the band; an unknown receiver starts at
    // Band like the other models.
    const ReceiverRecord* rx = m_receivers.receiverOf(m_current.address);
    m_link.Arm(rx && rx->modelCode == kModelDezM08CK ? BandBlock : Band, ms);
}

void SpectrumScanSequence::armScanPass(std::uint32_t ms)
{
    // The target list must not be empty here. startStep ends an empty scan before this can be
    // reached.
    m_index = 0;
    m_roundFirst = 0;
    m_current = m_lists.scanTargets().front();
    armFirstScanStep(ms);
}

void SpectrumScanSequence::armRestore(std::uint32_t ms)
{
    // Both per-channel models enter at RBandBlock, where kModelDezH07CK goes straight on to its
    // channel bands. Other receivers get one band for the whole receiver at RBand.
    const ReceiverRecord* rx = m_receivers.receiverOf(m_current.address);
    m_link.Arm(rx && isWaitWithoutBandBlock(rx->modelCode) ? RBandBlock : RBand, ms);
}

void SpectrumScanSequence::armRestoreAll()
{
    // Callers make sure that there is at least one scan target, as front() needs one.
    m_index = 0;
    m_current = m_lists.scanTargets().front();
    armRestore(10);
}

void SpectrumScanSequence::armWakeOrFinish()
{
    m_index = 0;
    if (!m_lists.powerSaveTargets().empty())
        m_current = m_lists.powerSaveTargets().front();
    m_busyRetries = 0;
    // Waking follows the sleep option, not what was really sent, so a scan that failed halfway
    // through the sleep steps still wakes every target in the list.
    if (m_sleep && !m_lists.powerSaveTargets().empty()) {
        m_link.Arm(WakeCh1, 10);
    } else {
        // The bar is filled first and stays so for the second until Finish.
        m_progress.Set(m_progress.maximum());
        m_link.Arm(Finish, 1000);
    }
}

void SpectrumScanSequence::finish()
{
    stopRequested = false;
    // The engine stops first, so no further step is pending while the state is cleared. The failed
    // flag is left alone and can be read until the next Begin.
    m_link.engine().Stop();
    // Address 0 means no current device and switches off the lost check in onTimer.
    m_current.address = 0;
    m_index = 0;
    abortRunning = false;
    scanning = false;
    m_pause.pausedStep = -1;
    if (m_counted) {
        m_counted = false;
        --g_running;
    }
    // Told last, when the flags and the running count already show an idle sequence.
    m_window.ScanFinished();
}

void SpectrumScanSequence::onTimer(int timerId)
{
    const int step = m_link.StepOf(timerId);
    // The second argument is true from BandBlock (7) to WakeNext (44), that is, once the scan
    // proper has begun, and false for the sleep steps and the end steps.
    const bool lost = m_current.address != 0 && m_receivers.isLost(m_current, step >= BandBlock && step <= WakeNext);
    // abortRunning keeps a receiver that stays lost from starting the abort again on every tick.
    // The analyzer reacts only while online, the adviser in either case.
    if (lost && scanning && !abortRunning && m_receivers.receiverOf(m_current.address)
        && (m_link.kind() == Kind::Adviser || m_receivers.IsOnline())) {
        // stopRequested stays set here, unlike in the stop branch below. That branch is held off
        // by abortRunning, and the wake text is left out later because of both flags.
        stopRequested = true;
        abortRunning = true;
        m_link.Arm(Abort, 10);
        return;
    }
    if (stopRequested && !abortRunning) {
        // Cleared on use, otherwise the next tick would come here again and the Abort step would
        // never run.
        stopRequested = false;
        m_link.Arm(Abort, 10);
        return;
    }
    // Asked last, so on the same tick a lost receiver or a stop wins over a pause. A parked step
    // is not run; ResumeScan arms it again.
    if (m_pause.Park(timerId))
        return;
    runStep(step);
}

void SpectrumScanSequence::runStep(int step)
{
    // The phases are told apart by number ranges, so the order of the Step enum matters. Read1Wait
    // (17) lies above RoundEnd (15) and not above NextPass (22), so it goes to readStep.
    if (step <= WorkLists)
        startStep(step);
    else if (step <= PsNext)
        sleepStep(step);
    else if (step <= RoundEnd)
        scanWindowStep(step);
    else if (step <= NextPass)
        readStep(step);
    else if (step <= RNext)
        restoreStep(step);
    else if (step <= WakeNext)
        wakeStep(step);
    else
        endStep(step);
}

void SpectrumScanSequence::scanWait(int self, std::uint32_t pendingMs, const std::function<void()>& onOk)
{
    // The wait does not block: while the answer is pending, the same step is armed again and polls
    // once more. onOk is called before this returns, so callers may capture locals by reference.
    switch (m_link.Poll(false, m_current.address)) {
    case DeviceStepEngine::Reply::Pending: m_link.Arm(self, pendingMs); return;
    case DeviceStepEngine::Reply::Failed: armError(); return;
    case DeviceStepEngine::Reply::Ok: onOk(); return;
    }
}

void SpectrumScanSequence::restoreWait(int self, std::uint32_t pendingMs, int next)
{
    switch (m_link.Poll(true, m_current.address)) {
    case DeviceStepEngine::Reply::Pending: m_link.Arm(self, pendingMs); return;
    case DeviceStepEngine::Reply::Ok: m_link.Arm(next, 10); return;
    case DeviceStepEngine::Reply::Failed:
        // Only the rest of this receiver is passed over.
        failed = true;
        // Set so that a stop or a lost receiver no longer starts an abort in the middle of the
        // restore.
        abortRunning = true;
        m_window.ScanStatus(QString::fromLatin1(kTimeoutText));
        m_link.Arm(RNext, 10);
        return;
    }
}

void SpectrumScanSequence::restoreLook()
{
    m_window.ScanButtonEnabled(false);
    // After a failure the time-out text stays on the status line.
    if (!failed)
        m_window.ScanStatus(QString::fromLatin1(kRestoreText));
}

void SpectrumScanSequence::restoreChannel(int step, int channel2Step, std::uint8_t command,
                                          const std::function<void(ChannelRecord&, bool first)>& change)
{
    ReceiverRecord* rx = m_receivers.receiverOf(m_current.address);
    // Callers pass either the channel 1 or the channel 2 step of a pair, so anything but
    // channel2Step means channel 1.
    const bool first = step != channel2Step;
    ChannelRecord* ch = m_receivers.channelOf(rx, first ? 1 : 2);
    if (first && (m_receivers.lacksChannel1(rx) || !ch)) {
        m_link.Arm(channel2Step, 10);
        return;
    }
    // Send is given a command but no value, so the record has to hold the saved setting before the
    // request goes out. Without a channel 2 record the change is left out, yet the request is
    // still sent.
    m_pause.Locked([&] {
        if (ch)
            change(*ch, first);
    });
    m_link.Send(m_current.address, first ? 1 : 2, command);
    m_link.Arm(step + 1, 10);
}

void SpectrumScanSequence::startStep(int step)
{
    if (step == Start) {
        m_window.ScanWindowsCleared();
        m_link.Arm(WorkLists, 1);
        return;
    }
    // The adviser's lists were already built in Begin, so only the analyzer builds them here.
    if (m_link.kind() == Kind::Analyzer)
        buildWorkLists();
    else
        m_window.ScanStatus(QString::fromLatin1(kSleepText));
    // With nothing to scan, the sequence ends without sending a request.
    if (m_lists.scanTargets().empty()) {
        m_link.Arm(Finish, 100);
    } else if (!m_lists.powerSaveTargets().empty()) {
        m_index = 0;
        m_roundFirst = 0;
        m_current = m_lists.powerSaveTargets().front();
        m_busyRetries = 0;
        repeatDone = 1;
        // The first scan pass is reached through the sleep steps only, even when no transmitter is
        // to sleep; PsCh1 then goes directly to the scan.
        m_link.Arm(PsCh1, 1);
    } else if (std::any_of(m_lists.scanTargets().begin(), m_lists.scanTargets().end(),
                           [&](const ScanTargetEntry& t) { return m_receivers.IsDisconnected(t.address); })) {
        // armError sets abortRunning as well, so onTimer does not take this for a user's stop and
        // the Error step runs.
        stopRequested = true;
        armError();
    } else {
        m_link.Arm(Finish, 100);
    }
}

// Transmitters to sleep.
void SpectrumScanSequence::sleepStep(int step)
{
    switch (step) {
    case PsCh1:
    case PsCh2: {
        if (!m_sleep) {
            armScanPass(100);
            return;
        }
        ChannelRecord* ch = m_receivers.channelOf(m_receivers.receiverOf(m_current.address), step == PsCh1 ? 1 : 2);
        // A busy retry sends again although the record already says 3.
        if (m_receivers.transmitterReady(ch) && (m_busyRetries > 0 || ch->transmitterSettings.powerSave != kPowerSaveSleep)) {
            // A channel whose record already says sleep gets no request, except on a busy retry.
            // The value is stored before sending, as the command carries none itself.
            m_pause.Locked([&] { ch->transmitterSettings.powerSave = kPowerSaveSleep; });
            m_link.Send(m_current.address, step == PsCh1 ? 1 : 2, cmd::TxPowerSave);
            m_link.Arm(step + 1, 100);
        } else {
            m_link.Arm(step == PsCh1 ? PsCh2 : PsNext, 1);
        }
        return;
    }
    case PsCh1Wait: powerSaveWait(PsCh1, PsCh2, 1); return;
    case PsCh2Wait: powerSaveWait(PsCh2, PsNext, 1); return;
    default: // PsNext
        if (m_index + 1 < m_lists.powerSaveTargets().size()) {
            m_current = m_lists.powerSaveTargets()[++m_index];
            m_progress.Step();
            m_link.Arm(PsCh1, 10);
        } else {
            // The last target takes no Step of its own, so the position is set outright: with 4
            // targets there are three steps, then 4.
            m_progress.Set(int(m_lists.powerSaveTargets().size()));
            armScanPass(1);
        }
        return;
    }
}

void SpectrumScanSequence::sendBand()
{
    ReceiverRecord* rx = m_receivers.receiverOf(m_current.address);
    const int model = rx ? rx->modelCode : 0;
    m_window.ScanStatus(runningText());
    // A target on channel 1 of a receiver that lacks it ends the whole scan, not just this target.
    // The next tick takes the stop request, clears it and arms Abort once more, so the abort
    // starts one tick later.
    if (m_receivers.lacksChannel1(rx) && m_current.receiverChannel == 1) {
        stopRequested = true;
        m_link.Arm(Abort, 10);
        return;
    }
    ChannelRecord* scanned = m_receivers.scannedChannel(m_current);
    std::uint8_t channel = 0;
    if (model == kModelDezM08CK || model == kModelDezH07CK) {
        // kModelDezM08CK takes its band through channel 1 whichever channel is scanned,
        // kModelDezH07CK through the scanned channel. For other models the channel stays 0 and the
        // band belongs to the whole receiver.
        channel = model == kModelDezM08CK ? 1 : m_current.receiverChannel;
        m_pause.Locked([&] {
            if (scanned)
                scanned->channelStatus.band = m_current.band;
        });
    } else {
        m_pause.Locked([&] { rx->receiverBlock.band = m_current.band; });
    }
    // Tells the Error step that a receiver may differ from its saved settings and needs the
    // restore.
    m_retuned = true;
    m_link.Send(m_current.address, channel, cmd::Band);
    m_link.Arm(BandWait, 100);
}

void SpectrumScanSequence::sendScanWindow()
{
    std::uint8_t extra[14] = {};
    std::memcpy(extra, &m_current.address, 4);
    extra[4] = m_current.band;
    extra[5] = m_current.group;
    extra[6] = 1;
    // Stores 16 bits with the low byte first: 300 (0x012C) becomes 2C 01.
    const auto put16 = [&](int at, int v) {
        extra[at] = std::uint8_t(v);
        extra[at + 1] = std::uint8_t(v >> 8);
    };
    put16(7, m_current.firstChannel);
    put16(9, m_current.lastChannel);
    // Both ends belong to the window, so channels 100 to 163 make 64 points.
    put16(11, m_current.lastChannel - m_current.firstChannel + 1);
    extra[13] = m_current.detectThreshold;
    // Set before sending, because the receiver may be scanning even if the answer is lost. From
    // here on an error goes through Abort first.
    m_scanWritten = true;
    m_link.Send(m_current.address, m_receivers.requestChannel(m_current), cmd::Scan, true, cmd::scan::Spectrum, extra);
    m_link.Arm(ScanWriteWait, 10);
}

// The scan windows written into the receivers of a round.
void SpectrumScanSequence::scanWindowStep(int step)
{
    switch (step) {
    case BandBlock: {
        m_window.ScanStatus(runningText());
        ReceiverRecord* rx = m_receivers.receiverOf(m_current.address);
        // Set in the record first, since the request below carries no value.
        m_pause.Locked([&] { rx->receiverBlock.bandBlock = m_current.bandBlock; });
        m_retuned = true;
        m_link.Send(m_current.address, 0, cmd::BandBlock);
        m_link.Arm(BandBlockWait, 100);
        return;
    }
    case BandBlockWait: scanWait(BandBlockWait, 1, [&] { m_link.Arm(Band, 10); }); return;
    case Band: sendBand(); return;
    case BandWait: scanWait(BandWait, 1, [&] { m_link.Arm(GpCh, 10); }); return;
    case GpCh: {
        ChannelRecord* scanned = m_receivers.scannedChannel(m_current);
        // The receiver is tuned to the first channel of the window before the window itself is
        // written.
        m_pause.Locked([&] {
            if (scanned) {
                scanned->channelStatus.group = m_current.group;
                scanned->channelStatus.channelNumber = std::uint16_t(m_current.firstChannel);
            }
        });
        m_link.Send(m_current.address, m_receivers.requestChannel(m_current), cmd::GroupChannel);
        m_link.Arm(GpChWait, 100);
        return;
    }
    case GpChWait: scanWait(GpChWait, 10, [&] { m_link.Arm(ScanWrite, 10); }); return;
    case ScanWrite: sendScanWindow(); return;
    case ScanWriteWait:
        // The display hears of a window only after the receiver has answered the write.
        scanWait(ScanWriteWait, 1, [&] {
            m_window.ScanWindowWritten(m_current.address, m_current.band, m_current.group,
                                       m_current.lastChannel - m_current.firstChannel + 1);
            m_link.Arm(RoundEnd, 1);
        });
        return;
    default: // RoundEnd
        // A round ends at an entry marked roundEnd or at the end of the list. With 5 targets and
        // the mark on entry 2, the rounds are 0 to 2 and 3 to 4. All windows of a round are
        // written before its reading starts from the first entry.
        if (m_index + 1 >= m_lists.scanTargets().size() || m_lists.scanTargets()[m_index].roundEnd) {
            m_roundLast = m_index;
            m_index = m_roundFirst;
            m_current = m_lists.scanTargets()[m_index];
            m_link.Arm(Read1, kReadSpacingMs);
        } else {
            m_current = m_lists.scanTargets()[++m_index];
            armFirstScanStep(10);
        }
        return;
    }
}

// The reads while the receivers of a round scan, then the next round or pass.
void SpectrumScanSequence::readStep(int step)
{
    switch (step) {
    case Read1:
    case Read2:
        m_link.Send(m_current.address, m_receivers.requestChannel(m_current), cmd::Scan, false, cmd::scan::SpectrumData);
        m_link.Arm(step + 1, 10);
        return;
    case Read1Wait:
    case Read2Wait:
        scanWait(step, 1, [&] {
            // One sweep reads every target of the round in turn. A Read1 sweep ends in the check
            // whether the scans are done, a Read2 sweep ends the round.
            if (m_index < m_roundLast) {
                m_current = m_lists.scanTargets()[++m_index];
                m_link.Arm(step == Read1Wait ? Read1 : Read2, 1);
            } else if (step == Read1Wait) {
                m_progress.Step();
                m_link.Arm(ScansFinished, 1);
            } else {
                m_link.Arm(NextRound, 1);
            }
        });
        return;
    case ScansFinished: {
        m_index = m_roundFirst;
        m_current = m_lists.scanTargets()[m_index];
        // Read1 sweeps repeat, 2000 ms apart, until all scans of the round are finished. Then one
        // Read2 sweep fetches the data a last time.
        const bool done = m_receivers.allScansFinished(m_lists.scanTargets(), m_roundFirst);
        m_link.Arm(done ? Read2 : Read1, done ? 10 : kReadSpacingMs);
        return;
    }
    case NextRound:
        // After the Read2 sweep m_index stands on the last entry of the round, so the next entry
        // opens the next round.
        if (m_index + 1 < m_lists.scanTargets().size()) {
            m_current = m_lists.scanTargets()[++m_index];
            m_roundFirst = m_index;
            armFirstScanStep(10);
        } else {
            m_link.Arm(NextPass, 10);
        }
        return;
    default: { // NextPass
        // Taking one off cancels the increment below: with a repeat count of 1, repeatDone goes 1,
        // 0, 1 and another pass starts each time. Otherwise a count of 3 gives passes 1, 2 and 3,
        // then 3 < 3 fails and the restore begins.
        if (m_continuous)
            --repeatDone;
        if (repeatDone < m_current.repeatCount) {
            ++repeatDone;
            armScanPass(10);
            return;
        }
        // The bar is only moved forward to this point. A pass estimate of 10, 3 passes and 2
        // receivers give 32.
        const int floor = int(m_lists.passEstimate() * float(repeatDone) + float(m_lists.scanReceivers().size()));
        if (m_progress.position() < floor)
            m_progress.Set(floor);
        armRestoreAll();
        return;
    }
    }
}

// Every scanned receiver back to its saved settings.
void SpectrumScanSequence::restoreStep(int step)
{
    ReceiverRecord* rx = m_receivers.receiverOf(m_current.address);
    const int model = rx ? rx->modelCode : 0;
    switch (step) {
    case RBandBlock:
        restoreLook();
        // This model was given no band block by the scan, so there is none to put back.
        if (model == kModelDezH07CK) {
            m_link.Arm(RBandCh1, 10);
            return;
        }
        m_pause.Locked([&] { rx->receiverBlock.bandBlock = m_current.savedBandBlock; });
        m_link.Send(m_current.address, 0, cmd::BandBlock);
        m_link.Arm(RBandBlockWait, 100);
        return;
    case RBandBlockWait: restoreWait(RBandBlockWait, 1, RBandCh1); return;
    case RBandCh1:
    case RBandCh2:
        restoreLook();
        restoreChannel(step, RBandCh2, cmd::Band, [&](ChannelRecord& ch, bool first) {
            ch.channelStatus.band = first ? m_current.savedBandCh1 : m_current.savedBandCh2;
        });
        return;
    case RBandCh1Wait: restoreWait(RBandCh1Wait, 10, RBandCh2); return;
    case RBandCh2Wait: restoreWait(RBandCh2Wait, 10, RGpCh1); return;
    case RBand:
        restoreLook();
        m_pause.Locked([&] {
            if (rx)
                rx->receiverBlock.band = m_current.savedBand;
        });
        m_link.Send(m_current.address, 0, cmd::Band);
        m_link.Arm(RBandWait, 10);
        return;
    case RBandWait: restoreWait(RBandWait, 10, RGpCh1); return;
    case RGpCh1:
    case RGpCh2:
        restoreChannel(step, RGpCh2, cmd::GroupChannel, [&](ChannelRecord& ch, bool first) {
            ch.channelStatus.group = first ? m_current.savedGroupCh1 : m_current.savedGroupCh2;
            ch.channelStatus.channelNumber = first ? m_current.savedChannelCh1 : m_current.savedChannelCh2;
        });
        return;
    case RGpCh1Wait: restoreWait(RGpCh1Wait, 10, RGpCh2); return;
    // The restore does not follow the step numbers here: both GP/CH steps come before the codec
    // steps, though RGpCh2 (37) is numbered after RCodec2 (35). Other models have no codec step
    // and are done.
    case RGpCh2Wait: restoreWait(RGpCh2Wait, 10, isWaitWithoutBandBlock(model) ? RCodec1 : RNext); return;
    case RCodec1:
    case RCodec2:
        restoreChannel(step, RCodec2, cmd::CodecMode, [&](ChannelRecord& ch, bool first) {
            ch.channelStatus.codecMode = first ? m_current.savedCodecCh1 : m_current.savedCodecCh2;
        });
        return;
    case RCodec1Wait: restoreWait(RCodec1Wait, 10, RCodec2); return;
    case RCodec2Wait: restoreWait(RCodec2Wait, 10, RNext); return;
    default: // RNext
        m_progress.Step();
        // As many entries are restored as there are distinct receivers, taken from the front of
        // the target list: 3 receivers and 6 targets restore entries 0 to 2. The second bound
        // keeps the index inside the target list.
        if (m_index + 1 < m_lists.scanReceivers().size() && m_index + 1 < m_lists.scanTargets().size()) {
            m_current = m_lists.scanTargets()[++m_index];
            armRestore(10);
        } else {
            armWakeOrFinish();
        }
        return;
    }
}

// The transmitters woken again.
void SpectrumScanSequence::wakeStep(int step)
{
    switch (step) {
    case WakeCh1:
    case WakeCh2: {
        const std::uint32_t address = m_current.address;
        // The wake text must not replace the message of a stopped or failed scan.
        if (step == WakeCh1 && !stopRequested && !abortRunning && !failed)
            m_window.ScanStatus(QString::fromLatin1(kWakeText));
        ChannelRecord* ch = m_receivers.channelOf(m_receivers.receiverOf(address), step == WakeCh1 ? 1 : 2);
        // Unlike the sleep steps, this does not look at the stored power-save value, so a busy
        // retry needs no special case. Disconnected receivers are passed over rather than waited
        // for.
        if (m_receivers.transmitterReady(ch) && !m_receivers.IsDisconnected(address)) {
            m_pause.Locked([&] { ch->transmitterSettings.powerSave = kPowerSaveActive; });
            // Only the request for channel 1 is given kWakeTimeoutMs; the one for channel 2 passes
            // -1.
            m_link.Send(address, step == WakeCh1 ? 1 : 2, cmd::TxPowerSave, true, 4, nullptr,
                 step == WakeCh1 ? int(kWakeTimeoutMs) : -1);
            m_link.Arm(step + 1, 10);
        } else {
            m_link.Arm(step == WakeCh1 ? WakeCh2 : WakeNext, 1);
        }
        return;
    }
    case WakeCh1Wait: powerSaveWait(WakeCh1, WakeCh2, 1); return;
    case WakeCh2Wait: powerSaveWait(WakeCh2, WakeNext, 1); return;
    default: // WakeNext
        if (m_index + 1 < m_lists.powerSaveTargets().size()) {
            m_current = m_lists.powerSaveTargets()[++m_index];
            m_progress.Step();
            m_link.Arm(WakeCh1, 10);
        } else {
            m_progress.Set(m_progress.maximum());
            m_link.Arm(Finish, 1000);
        }
        return;
    }
}

// The finish, and the stop, abort and failure paths.
void SpectrumScanSequence::endStep(int step)
{
    switch (step) {
    case Finish: finish(); return;
    case Abort:
        // Forgets an earlier abort, so that the wait below judges this one only.
        m_abort.Reset();
        if (m_lists.scanTargets().empty()) {
            m_link.Arm(Finish, 100);
            return;
        }
        // The abort goes to the distinct receivers, so one with several targets is not listed
        // twice. The first poll comes a second later.
        m_abort.Send(m_lists.scanReceivers());
        m_link.Arm(AbortWait, 1000);
        return;
    case AbortWait:
        switch (m_abort.Poll(m_current.address, m_lists.scanTargets(), failed)) {
        case ScanAbort::Wait::Pending: m_link.Arm(AbortWait, 1); return;
        case ScanAbort::Wait::Failed: armError(); return;
        // A completed abort leads into the same restore as a normal end of the scan.
        case ScanAbort::Wait::Done: armRestoreAll(); return;
        }
        return;
    case Error:
        m_window.ScanStatus(QString::fromLatin1(kTimeoutText));
        if (m_link.kind() == Kind::Adviser)
            m_window.ScanButtonEnabled(false);
        // The receivers go back to their own settings all the same: through
        // the abort when a scan may run, else straight to the restore.
        if (m_scanWritten && !m_abort.sent() && !m_lists.scanTargets().empty()) {
            m_link.Arm(Abort, 10);
        } else if (m_retuned && !m_lists.scanTargets().empty()) {
            armRestoreAll();
        } else {
            // Nothing was changed on a receiver, as after a failed sleep request, so only the
            // transmitters are left to wake.
            armWakeOrFinish();
        }
        return;
    default: return;
    }
}
