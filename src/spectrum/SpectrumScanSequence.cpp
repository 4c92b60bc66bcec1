#include "spectrum/SpectrumScanSequence.h"

#include "config/Config.h"
#include "devices/DeviceFrame.h"
#include "link/CommandTable.h"
#include "link/LinkResult.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"
#include "model/DeviceRecords.h"
#include "platform/Clock.h"
#include "platform/TimerService.h"

#include <QLoggingCategory>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>

Q_LOGGING_CATEGORY(lcScan, "dez.spectrum", QtWarningMsg)

namespace {

std::atomic<int> g_running{0};

constexpr std::uint8_t kPowerSaveSleep = 3;
constexpr std::uint8_t kPowerSaveActive = 1;
constexpr std::uint8_t kRemoteLinked = 1;
constexpr std::uint8_t kPresenceChannel1 = 0x01;
constexpr std::uint8_t kPresenceChannel2 = 0x02;

const char* const kTimeoutText = "Communication timeout occurred.\nScan sequence is aborted.";
const char* const kRestoreText = "Now restoring GP/CH setting of all receivers.";
const char* const kWakeText = "Now restoring power save setting of all transmitters.";
const char* const kSleepText = "Now set all transmitters to \"Sleep mode\".";

bool isWaitWithoutBandBlock(int model) { return model == kModelDezM08CK || model == kModelDezH07CK; }

} // namespace

SpectrumScanSequence::SpectrumScanSequence(Kind kind, DeviceFrame& frame, SpectrumScanDisplay& window)
    : m_kind(kind), m_frame(frame), m_window(window), m_engine([this](int id) { onTimer(id); })
{
}

SpectrumScanSequence::~SpectrumScanSequence()
{
    m_engine.Stop();
    if (m_counted)
        --g_running;
}

int SpectrumScanSequence::RunningCount() { return g_running.load(); }

int SpectrumScanSequence::TimerId(int step) const
{
    if (m_kind == Kind::Analyzer)
        return step;
    return step >= WorkLists ? step - 1 : 0;
}

int SpectrumScanSequence::StepOf(int timerId) const { return m_kind == Kind::Analyzer ? timerId : timerId + 1; }

void SpectrumScanSequence::arm(int step, std::uint32_t ms) { m_engine.Arm(TimerId(step), ms); }

void SpectrumScanSequence::Begin(std::vector<ScanTargetEntry> requested, bool sleepTransmitters, bool continuous)
{
    m_requested = std::move(requested);
    m_sleep = sleepTransmitters;
    m_continuous = continuous;
    scanning = true;
    stopRequested = abortRunning = abortSent = failed = false;
    m_retuned = m_scanWritten = false;
    pausedStep = -1;
    repeatDone = 1;
    m_index = m_roundFirst = m_roundLast = 0;
    m_busyRetries = 0;
    m_current = ScanTargetEntry{};
    if (!m_counted) {
        m_counted = true;
        ++g_running;
    }
    m_engine.Resume();
    progressPosition = 0;
    m_window.ScanProgress(0, std::max(progressMax, 1), m_continuous);
    if (m_kind == Kind::Adviser) {
        // The adviser's dialog prepares the lists before its first tick.
        m_window.ScanWindowsCleared();
        BuildWorkLists();
        arm(WorkLists, 1);
    } else {
        m_window.ScanStatus(QString());
        arm(Start, 1);
    }
}

void SpectrumScanSequence::RequestStop() { stopRequested = true; }

int SpectrumScanSequence::RequestOf(int step)
{
    static const std::pair<Step, Step> kRequestOfWait[] = {
        {PsCh1Wait, PsCh1},           {PsCh2Wait, PsCh2},       {BandBlockWait, BandBlock}, {BandWait, Band},
        {GpChWait, GpCh},             {ScanWriteWait, ScanWrite}, {Read1Wait, Read1},       {Read2Wait, Read2},
        {RBandBlockWait, RBandBlock}, {RBandCh1Wait, RBandCh1}, {RBandCh2Wait, RBandCh2},   {RBandWait, RBand},
        {RGpCh1Wait, RGpCh1},         {RCodec1Wait, RCodec1},   {RCodec2Wait, RCodec2},     {RGpCh2Wait, RGpCh2},
        {WakeCh1Wait, WakeCh1},       {WakeCh2Wait, WakeCh2},   {AbortWait, Abort},
    };
    for (const auto& [wait, request] : kRequestOfWait)
        if (wait == step)
            return request;
    return step;
}

void SpectrumScanSequence::ResumeScan()
{
    std::lock_guard guard(lock);
    pauseRequested = false;
    if (pausedStep < 0)
        return;
    // A wait sends its request again.
    const int step = RequestOf(StepOf(pausedStep));
    pausedStep = -1;
    arm(step, 10);
}

// ---- records ---------------------------------------------------------------

ReceiverRecord* SpectrumScanSequence::receiverOf(std::uint32_t address) const
{
    CDataManager* data = m_frame.GetDataManager();
    return data ? data->FindReceiver(address) : nullptr;
}

ChannelRecord* SpectrumScanSequence::channelOf(const ReceiverRecord* rx, int channel) const
{
    CDataManager* data = m_frame.GetDataManager();
    if (!rx || !data || channel < 1 || channel > 2)
        return nullptr;
    return data->FindChannel(rx->channelIds[channel - 1]);
}

bool SpectrumScanSequence::lacksChannel1(const ReceiverRecord* rx) const
{
    return rx && rx->modelCode == kModelDezH07CK && !(rx->receiverBlock.channelPresence & kPresenceChannel1);
}

ChannelRecord* SpectrumScanSequence::scannedChannel(const ScanTargetEntry& entry) const
{
    const ReceiverRecord* rx = receiverOf(entry.address);
    return channelOf(rx, lacksChannel1(rx) ? 2 : 1);
}

std::uint8_t SpectrumScanSequence::requestChannel(const ScanTargetEntry& entry) const
{
    const ReceiverRecord* rx = receiverOf(entry.address);
    return rx && rx->modelCode == kModelDezH07CK ? entry.receiverChannel : 1;
}

bool SpectrumScanSequence::transmitterReady(const ChannelRecord* channel) const
{
    return channel && channel->transmitterStatus.rfRemoteState == kRemoteLinked
           && (channel->transmitterStatus.status0 & 0x0F) == 0;
}

bool SpectrumScanSequence::isLost(const ScanTargetEntry& entry, int step)
{
    if (m_frame.IsReceiverDisconnected(entry.address))
        return true;
    if (step < BandBlock || step > WakeNext)
        return false;
    const ReceiverRecord* rx = receiverOf(entry.address);
    if (!rx || rx->modelCode != kModelDezH07CK)
        return false;
    const std::uint8_t bit = entry.receiverChannel == 2 ? kPresenceChannel2 : kPresenceChannel1;
    return !(rx->receiverBlock.channelPresence & bit);
}

bool SpectrumScanSequence::allScansFinished(std::size_t from)
{
    for (std::size_t i = from; i < m_scanTargets.size(); ++i) {
        const ScanTargetEntry& e = m_scanTargets[i];
        if (m_frame.IsReceiverDisconnected(e.address))
            continue;
        const ChannelRecord* ch = scannedChannel(e);
        if (ch && ch->channelStatus.status2 == kScanStateRunning)
            return false;
    }
    return true;
}

// ---- work lists ------------------------------------------------------------

void SpectrumScanSequence::BuildWorkLists()
{
    CMSocketManager* sockets = m_frame.GetSocketManager();
    m_powerSaveTargets.clear();
    for (int i = 0; i < g_receiverCount; ++i) {
        const std::uint32_t address = g_receiverIps[i];
        if (!sockets || !sockets->FindReceiverSocket(address) || m_frame.IsReceiverDisconnected(address))
            continue;
        const ReceiverRecord* rx = receiverOf(address);
        if (!rx)
            continue;
        const ChannelRecord* ch1 = channelOf(rx, 1);
        const ChannelRecord* ch2 = channelOf(rx, 2);
        ScanTargetEntry e;
        e.address = address;
        SaveReceiverSettings(e, *rx, ch1, ch2);
        e.receiverChannel = 1;
        m_powerSaveTargets.push_back(e);
    }
    if (!m_powerSaveTargets.empty())
        m_current = m_powerSaveTargets.front();

    std::vector<ScanTargetEntry> rest = m_requested;
    m_scanTargets.clear();
    m_scanReceivers.clear();
    std::map<int, int> estimates; // round -> its largest estimate
    int round = 0;
    while (!rest.empty()) {
        const std::size_t roundStart = m_scanTargets.size();
        bool moved = false;
        for (auto it = rest.begin(); it != rest.end();) {
            const bool inRound = std::any_of(m_scanTargets.begin() + std::ptrdiff_t(roundStart), m_scanTargets.end(),
                                             [&](const ScanTargetEntry& t) { return t.address == it->address; });
            if (inRound) {
                ++it;
                continue;
            }
            if (!sockets || !sockets->FindReceiverSocket(it->address) || m_frame.IsReceiverDisconnected(it->address)) {
                it = rest.erase(it);
                continue;
            }
            ScanTargetEntry e = *it;
            it = rest.erase(it);
            const ReceiverRecord* rx = receiverOf(e.address);
            const bool portable = rx && rx->modelCode == kModelDezH07CK;
            e.roundEnd = 0;
            if (lacksChannel1(rx))
                e.receiverChannel = 2;
            if (round == 0)
                m_scanReceivers.push_back(e.address);
            const int estimate = portable ? int(double(e.lastChannel) * 3 * 1.26) : int(double(e.lastChannel) * 1.12);
            estimates[round] = std::max(estimates[round], estimate);
            m_scanTargets.push_back(e);
            moved = true;
        }
        if (!m_scanTargets.empty())
            m_scanTargets.back().roundEnd = 1;
        if (moved)
            ++round;
    }
    int sum = 0;
    for (const auto& [r, value] : estimates)
        sum += value;
    passEstimate = float(sum) / 20.0f + 2.0f;
    const int repeat = m_scanTargets.empty() ? 1 : m_scanTargets.back().repeatCount;
    progressMax = int(float(repeat) * passEstimate + (m_sleep ? 2.0f * float(m_powerSaveTargets.size()) : 0.0f));
    progressPosition = 0;
    m_window.ScanProgress(0, progressMax, m_continuous);
}

// ---- progress and texts ----------------------------------------------------

void SpectrumScanSequence::stepProgress()
{
    progressPosition = progressPosition < progressMax ? progressPosition + 1 : progressMax;
    m_window.ScanProgress(progressPosition, progressMax, m_continuous);
}

void SpectrumScanSequence::setProgress(int position)
{
    progressPosition = std::min(position, progressMax);
    m_window.ScanProgress(progressPosition, progressMax, m_continuous);
}

QString SpectrumScanSequence::runningText() const
{
    if (m_continuous)
        return QStringLiteral("Now running spectrum analyzer.");
    return QString::asprintf("Now running spectrum analyzer. (%d/%d)", repeatDone, int(m_current.repeatCount));
}

// ---- requests --------------------------------------------------------------

void SpectrumScanSequence::send(std::uint32_t address, std::uint8_t channel, std::uint8_t command, bool isSet,
                                std::uint8_t subCode, const std::uint8_t* extra, int timeoutMs)
{
    DeviceRequest request;
    InitDeviceRequest(request, timeoutMs < 0 ? g_networkTimeout : timeoutMs);
    request.address = address;
    request.kind = kKindReceiver;
    request.channel = channel;
    request.isSet = isSet ? 1 : 0;
    request.command = command;
    request.subCode = subCode;
    request.value = 255;
    if (extra)
        std::memcpy(request.extra, extra, sizeof request.extra);
    CMSocketManager* sockets = m_frame.GetSocketManager();
    const CMMSocket* socket = sockets ? sockets->FindReceiverSocket(address) : nullptr;
    m_engine.Send(socket ? socket->handle() : platform::kNoHandle, request);
}

DeviceStepEngine::Reply SpectrumScanSequence::poll(bool lostIsDone)
{
    DeviceStepEngine::Reply r = m_engine.Poll();
    if (r == DeviceStepEngine::Reply::Pending && lostIsDone && m_frame.IsReceiverDisconnected(m_current.address)) {
        m_engine.SetReply(kLinkDone);
        r = DeviceStepEngine::Reply::Ok;
    }
    return r;
}

void SpectrumScanSequence::powerSaveWait(int requestStep, int nextStep, std::uint32_t nextMs)
{
    const bool waking = requestStep >= WakeCh1;
    const int self = requestStep + 1;
    switch (poll(waking)) {
    case DeviceStepEngine::Reply::Pending: arm(self, 1); return;
    case DeviceStepEngine::Reply::Ok:
        m_busyRetries = 0;
        arm(nextStep, nextMs);
        return;
    case DeviceStepEngine::Reply::Failed: break;
    }
    if (m_engine.Result() == kLinkRefused) {
        if (m_busyRetries < kBusyRetries) {
            ++m_busyRetries;
            arm(requestStep, kBusyRetrySpacingMs);
        } else {
            m_busyRetries = 0;
            arm(nextStep, nextMs);
        }
        return;
    }
    m_busyRetries = 0;
    if (waking) {
        // A transmitter that cannot be woken is passed over; the others still are.
        failed = true;
        m_window.ScanStatus(QString::fromLatin1(kTimeoutText));
        arm(WakeNext, 1);
        return;
    }
    armError();
}

// ---- transitions -----------------------------------------------------------

void SpectrumScanSequence::armError()
{
    failed = true;
    abortRunning = true;
    arm(Error, 1);
}

void SpectrumScanSequence::armFirstScanStep(std::uint32_t ms)
{
    const ReceiverRecord* rx = receiverOf(m_current.address);
    arm(rx && rx->modelCode == kModelDezM08CK ? BandBlock : Band, ms);
}

void SpectrumScanSequence::armScanPass(std::uint32_t ms)
{
    m_index = 0;
    m_roundFirst = 0;
    m_current = m_scanTargets.front();
    armFirstScanStep(ms);
}

void SpectrumScanSequence::armRestore(std::uint32_t ms)
{
    const ReceiverRecord* rx = receiverOf(m_current.address);
    arm(rx && isWaitWithoutBandBlock(rx->modelCode) ? RBandBlock : RBand, ms);
}

void SpectrumScanSequence::armRestoreAll()
{
    m_index = 0;
    m_current = m_scanTargets.front();
    armRestore(10);
}

void SpectrumScanSequence::armWakeOrFinish()
{
    m_index = 0;
    if (!m_powerSaveTargets.empty())
        m_current = m_powerSaveTargets.front();
    m_busyRetries = 0;
    if (m_sleep && !m_powerSaveTargets.empty()) {
        arm(WakeCh1, 10);
    } else {
        setProgress(progressMax);
        arm(Finish, 1000);
    }
}

void SpectrumScanSequence::finish()
{
    stopRequested = false;
    m_engine.Stop();
    m_current.address = 0;
    m_index = 0;
    abortRunning = false;
    scanning = false;
    pausedStep = -1;
    if (m_counted) {
        m_counted = false;
        --g_running;
    }
    m_window.ScanFinished();
}

void SpectrumScanSequence::onTimer(int timerId)
{
    const int step = StepOf(timerId);
    const bool lost = m_current.address != 0 && isLost(m_current, step);
    if (lost && scanning && !abortRunning && receiverOf(m_current.address)
        && (m_kind == Kind::Adviser || m_frame.IsOnline())) {
        stopRequested = true;
        abortRunning = true;
        arm(Abort, 10);
        return;
    }
    if (stopRequested && !abortRunning) {
        stopRequested = false;
        arm(Abort, 10);
        return;
    }
    {
        std::lock_guard guard(lock);
        if (pauseRequested) {
            pausedStep = timerId;
            return;
        }
    }
    runStep(step);
}

void SpectrumScanSequence::runStep(int step)
{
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

void SpectrumScanSequence::writeRecords(const std::function<void()>& change)
{
    std::lock_guard guard(lock);
    change();
}

void SpectrumScanSequence::scanWait(int self, std::uint32_t pendingMs, const std::function<void()>& onOk)
{
    switch (poll(false)) {
    case DeviceStepEngine::Reply::Pending: arm(self, pendingMs); return;
    case DeviceStepEngine::Reply::Failed: armError(); return;
    case DeviceStepEngine::Reply::Ok: onOk(); return;
    }
}

void SpectrumScanSequence::restoreWait(int self, std::uint32_t pendingMs, int next)
{
    switch (poll(true)) {
    case DeviceStepEngine::Reply::Pending: arm(self, pendingMs); return;
    case DeviceStepEngine::Reply::Ok: arm(next, 10); return;
    case DeviceStepEngine::Reply::Failed:
        // Only the rest of this receiver is passed over.
        failed = true;
        abortRunning = true;
        m_window.ScanStatus(QString::fromLatin1(kTimeoutText));
        arm(RNext, 10);
        return;
    }
}

void SpectrumScanSequence::restoreLook()
{
    m_window.ScanButtonEnabled(false);
    if (!failed)
        m_window.ScanStatus(QString::fromLatin1(kRestoreText));
}

void SpectrumScanSequence::restoreChannel(int step, int channel2Step, std::uint8_t command,
                                          const std::function<void(ChannelRecord&, bool first)>& change)
{
    ReceiverRecord* rx = receiverOf(m_current.address);
    const bool first = step != channel2Step;
    ChannelRecord* ch = channelOf(rx, first ? 1 : 2);
    if (first && (lacksChannel1(rx) || !ch)) {
        arm(channel2Step, 10);
        return;
    }
    writeRecords([&] {
        if (ch)
            change(*ch, first);
    });
    send(m_current.address, first ? 1 : 2, command);
    arm(step + 1, 10);
}

void SpectrumScanSequence::startStep(int step)
{
    if (step == Start) {
        m_window.ScanWindowsCleared();
        arm(WorkLists, 1);
        return;
    }
    if (m_kind == Kind::Analyzer)
        BuildWorkLists();
    else
        m_window.ScanStatus(QString::fromLatin1(kSleepText));
    if (m_scanTargets.empty()) {
        arm(Finish, 100);
    } else if (!m_powerSaveTargets.empty()) {
        m_index = 0;
        m_roundFirst = 0;
        m_current = m_powerSaveTargets.front();
        m_busyRetries = 0;
        repeatDone = 1;
        arm(PsCh1, 1);
    } else if (std::any_of(m_scanTargets.begin(), m_scanTargets.end(),
                           [&](const ScanTargetEntry& t) { return m_frame.IsReceiverDisconnected(t.address); })) {
        stopRequested = true;
        armError();
    } else {
        arm(Finish, 100);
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
        ChannelRecord* ch = channelOf(receiverOf(m_current.address), step == PsCh1 ? 1 : 2);
        // A busy retry sends again although the record already says 3.
        if (transmitterReady(ch) && (m_busyRetries > 0 || ch->transmitterSettings.powerSave != kPowerSaveSleep)) {
            writeRecords([&] { ch->transmitterSettings.powerSave = kPowerSaveSleep; });
            send(m_current.address, step == PsCh1 ? 1 : 2, cmd::TxPowerSave);
            arm(step + 1, 100);
        } else {
            arm(step == PsCh1 ? PsCh2 : PsNext, 1);
        }
        return;
    }
    case PsCh1Wait: powerSaveWait(PsCh1, PsCh2, 1); return;
    case PsCh2Wait: powerSaveWait(PsCh2, PsNext, 1); return;
    default: // PsNext
        if (m_index + 1 < m_powerSaveTargets.size()) {
            m_current = m_powerSaveTargets[++m_index];
            stepProgress();
            arm(PsCh1, 10);
        } else {
            setProgress(int(m_powerSaveTargets.size()));
            armScanPass(1);
        }
        return;
    }
}

void SpectrumScanSequence::sendBand()
{
    ReceiverRecord* rx = receiverOf(m_current.address);
    const int model = rx ? rx->modelCode : 0;
    m_window.ScanStatus(runningText());
    if (lacksChannel1(rx) && m_current.receiverChannel == 1) {
        stopRequested = true;
        arm(Abort, 10);
        return;
    }
    ChannelRecord* scanned = scannedChannel(m_current);
    std::uint8_t channel = 0;
    if (model == kModelDezM08CK || model == kModelDezH07CK) {
        channel = model == kModelDezM08CK ? 1 : m_current.receiverChannel;
        writeRecords([&] {
            if (scanned)
                scanned->channelStatus.band = m_current.band;
        });
    } else {
        writeRecords([&] { rx->receiverBlock.band = m_current.band; });
    }
    m_retuned = true;
    send(m_current.address, channel, cmd::Band);
    arm(BandWait, 100);
}

void SpectrumScanSequence::sendScanWindow()
{
    std::uint8_t extra[14] = {};
    std::memcpy(extra, &m_current.address, 4);
    extra[4] = m_current.band;
    extra[5] = m_current.group;
    extra[6] = 1;
    const auto put16 = [&](int at, int v) {
        extra[at] = std::uint8_t(v);
        extra[at + 1] = std::uint8_t(v >> 8);
    };
    put16(7, m_current.firstChannel);
    put16(9, m_current.lastChannel);
    put16(11, m_current.lastChannel - m_current.firstChannel + 1);
    extra[13] = m_current.detectThreshold;
    m_scanWritten = true;
    send(m_current.address, requestChannel(m_current), cmd::Scan, true, cmd::scan::Spectrum, extra);
    arm(ScanWriteWait, 10);
}

// The scan windows written into the receivers of a round.
void SpectrumScanSequence::scanWindowStep(int step)
{
    switch (step) {
    case BandBlock: {
        m_window.ScanStatus(runningText());
        ReceiverRecord* rx = receiverOf(m_current.address);
        writeRecords([&] { rx->receiverBlock.bandBlock = m_current.bandBlock; });
        m_retuned = true;
        send(m_current.address, 0, cmd::BandBlock);
        arm(BandBlockWait, 100);
        return;
    }
    case BandBlockWait: scanWait(BandBlockWait, 1, [&] { arm(Band, 10); }); return;
    case Band: sendBand(); return;
    case BandWait: scanWait(BandWait, 1, [&] { arm(GpCh, 10); }); return;
    case GpCh: {
        ChannelRecord* scanned = scannedChannel(m_current);
        writeRecords([&] {
            if (scanned) {
                scanned->channelStatus.group = m_current.group;
                scanned->channelStatus.channelNumber = std::uint16_t(m_current.firstChannel);
            }
        });
        send(m_current.address, requestChannel(m_current), cmd::GroupChannel);
        arm(GpChWait, 100);
        return;
    }
    case GpChWait: scanWait(GpChWait, 10, [&] { arm(ScanWrite, 10); }); return;
    case ScanWrite: sendScanWindow(); return;
    case ScanWriteWait:
        scanWait(ScanWriteWait, 1, [&] {
            m_window.ScanWindowWritten(m_current.address, m_current.band, m_current.group,
                                       m_current.lastChannel - m_current.firstChannel + 1);
            arm(RoundEnd, 1);
        });
        return;
    default: // RoundEnd
        if (m_index + 1 >= m_scanTargets.size() || m_scanTargets[m_index].roundEnd) {
            m_roundLast = m_index;
            m_index = m_roundFirst;
            m_current = m_scanTargets[m_index];
            arm(Read1, kReadSpacingMs);
        } else {
            m_current = m_scanTargets[++m_index];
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
        send(m_current.address, requestChannel(m_current), cmd::Scan, false, cmd::scan::SpectrumData);
        arm(step + 1, 10);
        return;
    case Read1Wait:
    case Read2Wait:
        scanWait(step, 1, [&] {
            if (m_index < m_roundLast) {
                m_current = m_scanTargets[++m_index];
                arm(step == Read1Wait ? Read1 : Read2, 1);
            } else if (step == Read1Wait) {
                stepProgress();
                arm(ScansFinished, 1);
            } else {
                arm(NextRound, 1);
            }
        });
        return;
    case ScansFinished: {
        m_index = m_roundFirst;
        m_current = m_scanTargets[m_index];
        const bool done = allScansFinished(m_roundFirst);
        arm(done ? Read2 : Read1, done ? 10 : kReadSpacingMs);
        return;
    }
    case NextRound:
        if (m_index + 1 < m_scanTargets.size()) {
            m_current = m_scanTargets[++m_index];
            m_roundFirst = m_index;
            armFirstScanStep(10);
        } else {
            arm(NextPass, 10);
        }
        return;
    default: { // NextPass
        if (m_continuous)
            --repeatDone;
        if (repeatDone < m_current.repeatCount) {
            ++repeatDone;
            armScanPass(10);
            return;
        }
        const int floor = int(passEstimate * float(repeatDone) + float(m_scanReceivers.size()));
        if (progressPosition < floor)
            setProgress(floor);
        armRestoreAll();
        return;
    }
    }
}

// Every scanned receiver back to its saved settings.
void SpectrumScanSequence::restoreStep(int step)
{
    ReceiverRecord* rx = receiverOf(m_current.address);
    const int model = rx ? rx->modelCode : 0;
    switch (step) {
    case RBandBlock:
        restoreLook();
        if (model == kModelDezH07CK) {
            arm(RBandCh1, 10);
            return;
        }
        writeRecords([&] { rx->receiverBlock.bandBlock = m_current.savedBandBlock; });
        send(m_current.address, 0, cmd::BandBlock);
        arm(RBandBlockWait, 100);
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
        writeRecords([&] {
            if (rx)
                rx->receiverBlock.band = m_current.savedBand;
        });
        send(m_current.address, 0, cmd::Band);
        arm(RBandWait, 10);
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
        stepProgress();
        if (m_index + 1 < m_scanReceivers.size() && m_index + 1 < m_scanTargets.size()) {
            m_current = m_scanTargets[++m_index];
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
        if (step == WakeCh1 && !stopRequested && !abortRunning && !failed)
            m_window.ScanStatus(QString::fromLatin1(kWakeText));
        ChannelRecord* ch = channelOf(receiverOf(address), step == WakeCh1 ? 1 : 2);
        if (transmitterReady(ch) && !m_frame.IsReceiverDisconnected(address)) {
            writeRecords([&] { ch->transmitterSettings.powerSave = kPowerSaveActive; });
            send(address, step == WakeCh1 ? 1 : 2, cmd::TxPowerSave, true, 4, nullptr,
                 step == WakeCh1 ? int(kWakeTimeoutMs) : -1);
            arm(step + 1, 10);
        } else {
            arm(step == WakeCh1 ? WakeCh2 : WakeNext, 1);
        }
        return;
    }
    case WakeCh1Wait: powerSaveWait(WakeCh1, WakeCh2, 1); return;
    case WakeCh2Wait: powerSaveWait(WakeCh2, WakeNext, 1); return;
    default: // WakeNext
        if (m_index + 1 < m_powerSaveTargets.size()) {
            m_current = m_powerSaveTargets[++m_index];
            stepProgress();
            arm(WakeCh1, 10);
        } else {
            setProgress(progressMax);
            arm(Finish, 1000);
        }
        return;
    }
}

// The finish, and the stop, abort and failure paths.
void SpectrumScanSequence::endStep(int step)
{
    switch (step) {
    case Finish: finish(); return;
    case Abort: sendAbort(); return;
    case AbortWait: abortWait(); return;
    case Error:
        m_window.ScanStatus(QString::fromLatin1(kTimeoutText));
        if (m_kind == Kind::Adviser)
            m_window.ScanButtonEnabled(false);
        // The receivers go back to their own settings all the same: through
        // the abort when a scan may run, else straight to the restore.
        if (m_scanWritten && !abortSent && !m_scanTargets.empty()) {
            arm(Abort, 10);
        } else if (m_retuned && !m_scanTargets.empty()) {
            armRestoreAll();
        } else {
            armWakeOrFinish();
        }
        return;
    default: return;
    }
}

void SpectrumScanSequence::sendAbort()
{
    abortSent = false;
    if (m_scanTargets.empty()) {
        arm(Finish, 100);
        return;
    }
    for (std::uint32_t a : m_scanReceivers) {
        if (m_frame.IsReceiverDisconnected(a))
            continue;
        ReceiverRecord* r = receiverOf(a);
        if (!r)
            continue;
        const std::uint8_t channel = lacksChannel1(r) ? 2 : 1;
        const ChannelRecord* ch = channelOf(r, channel);
        std::uint8_t extra[14] = {};
        extra[4] = hasUnitBand(r->modelCode) ? r->receiverBlock.band : ch ? ch->channelStatus.band : 0;
        extra[5] = ch ? ch->channelStatus.group : 0;
        send(a, channel, cmd::Scan, true, cmd::scan::Stop, extra);
        abortSent = true;
    }
    m_abortStartedAt = m_engine.timerService().now();
    arm(AbortWait, 1000);
}

void SpectrumScanSequence::abortWait()
{
    const bool overdue = platform::ticksBetween(m_abortStartedAt, m_engine.timerService().now()) > m_abortWaitLimitMs;
    if (abortSent) {
        const DeviceStepEngine::Reply r = poll(true);
        if (r == DeviceStepEngine::Reply::Pending && !overdue) {
            arm(AbortWait, 1);
            return;
        }
        if (r == DeviceStepEngine::Reply::Failed && !failed) {
            armError();
            return;
        }
        if (!overdue && !allScansFinished(0)) {
            arm(AbortWait, 1);
            return;
        }
        if (overdue)
            qCWarning(lcScan, "a receiver is still scanning %u ms after the abort; restoring",
                      unsigned(m_abortWaitLimitMs));
    }
    armRestoreAll();
}
