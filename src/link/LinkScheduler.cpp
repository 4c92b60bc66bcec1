#include "link/LinkScheduler.h"

#include "config/Config.h"
#include "link/CommandTable.h"
#include "link/DevicePorts.h"
#include "link/AlertDerivation.h"
#include "link/LinkLog.h"
#include "link/MMSocket.h"
#include "link/SocketMessages.h"
#include "link/PacketBuilder.h"
#include "link/ReplyParser.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cstring>
#include <vector>

using platform::Handle;
using platform::LParam;

namespace {

// The command named in the reply to a request that failed or was dropped:
// the request's own, but 0 for a scan.
std::uint8_t failureReplyCommand(std::uint8_t command)
{
    return command == cmd::Scan ? 0 : command;
}

} // namespace

platform::MessageId LinkScheduler::workerDoneMessage()
{
    static const platform::MessageId id = platform::registerMessage("DezLinkWorkerDone");
    return id;
}

const LinkScheduler::PollSteps& LinkScheduler::pollStepsOf(std::uint8_t kind)
{
    static const PollSteps receiver{0, kKindReceiver, LinkStep::ReceiverPollStart, LinkStep::ReceiverPollWait,
                                    LinkStep::ReceiverPollEvaluate};
    static const PollSteps baseUnit{1, kKindBaseUnit, LinkStep::ZqPollStart, LinkStep::ZqPollWait,
                                    LinkStep::ZqPollEvaluate};
    static const PollSteps remoteUnit{2, kKindRemoteUnit, LinkStep::ZavPollStart, LinkStep::ZavPollWait,
                                      LinkStep::ZavPollEvaluate};
    return kind == kKindBaseUnit ? baseUnit : kind == kKindRemoteUnit ? remoteUnit : receiver;
}

const LinkScheduler::PollSteps* LinkScheduler::pollStepsAt(LinkStep step)
{
    for (std::uint8_t kind : {kKindReceiver, kKindBaseUnit, kKindRemoteUnit}) {
        const PollSteps& p = pollStepsOf(kind);
        if (step == p.start || step == p.wait || step == p.evaluate)
            return &p;
    }
    return nullptr;
}

LinkScheduler::LinkScheduler(CMMSocket& socket)
    : m_socket(socket), m_tcp(socket, kTcpDeadline, [this] { onTcpEnded(); })
{
}

// ---------------------------------------------------------------------------
// Requests

void LinkScheduler::onDeviceRequest(const DeviceRequest& request, Handle requester)
{
    const LinkFlags f = m_socket.host().flags();
    if (m_connectBusy || (f.plainOnline() && m_socket.m_state.linkLost))
        return; // dropped without a reply

    CDataManager& data = m_socket.dataManager();
    PendingRequest pending;
    pending.request = request;
    if (request.subCode != cmd::scan::Spectrum && request.subCode != cmd::scan::Stop)
        std::memset(pending.request.extra, 0, sizeof pending.request.extra);
    pending.requester = requester;
    const bool queued = data.Queues().FirstPendingRequest(pending.request.address) != nullptr;
    data.Queues().AddPendingRequest(pending);
    if (queued) {
        m_pending = true;
        // Normally the running exchange (or the next poll) serves the queue;
        // after a stop nothing does, so the oldest request starts now.
        bool pollArmed = false;
        for (std::uint8_t kind : {kKindReceiver, kKindBaseUnit, kKindRemoteUnit})
            pollArmed = pollArmed || m_socket.hasTimer(int(pollStepsOf(kind).start));
        if (m_exchange == Exchange::None && !pollArmed && !(f.plainOnline() && pending.request.kind == kKindRemoteUnit))
            startNextRequest();
        return;
    }
    if (f.plainOnline() && !f.spectrumScanRunning) {
        const std::uint8_t k = pending.request.kind;
        if (k == kKindRemoteUnit)
            return; // stays queued; the remote-unit poll does not serve the queue
        // A poll exchange in flight finishes first; its evaluation starts the request.
        if (m_exchange == Exchange::Poll && (k == kKindReceiver || k == kKindBaseUnit)) {
            m_pending = true;
            return;
        }
    }
    startNextRequest();
}

void LinkScheduler::startNextRequest()
{
    CDataManager& data = m_socket.dataManager();
    for (;;) {
        const PendingRequest* first = data.Queues().FirstPendingRequest(m_socket.address);
        if (!first)
            return;
        m_current = *first;
        m_pending = false;
        m_requester = m_current.requester;
        m_tries = 0;
        m_socket.kind = m_current.request.kind;
        stopPoll(m_socket.kind);

        m_timeoutMs = m_current.request.timeout;
        m_sentCommand = m_current.request.command;
        std::vector<std::uint8_t> frame =
            PacketBuilder(data, m_socket.m_state, m_socket.host()).build(m_current.request).body();
        if (m_sentCommand == cmd::Connect)
            m_socket.m_state.linkLost = true; // the next successful TCP exchange announces the device back (the builder does too)
        frame.resize(std::min<std::size_t>(frame.size(), m_sendBuffer.size() - 2));
        appendChecksum(frame); // once, so that every resend carries the same bytes
        std::copy(frame.begin(), frame.end(), m_sendBuffer.begin());
        m_sendLength = frame.size();

        const LinkFlags f = m_socket.host().flags();
        if (!f.online && !f.loadingSettings) {
            // Answered at once and taken off the queue, so that it cannot
            // block the device's later requests.
            data.Queues().RemovePendingRequest(m_socket.address);
            m_exchange = Exchange::None;
            const std::uint64_t generation = m_generation;
            replyToRequester(m_requester, m_sentCommand, kLinkTimeout);
            if (generation != m_generation)
                return;
            continue;
        }
        if (m_sentCommand == cmd::Connect || m_sentCommand == cmd::PreConnect) {
            m_port = udpPortOfKind(m_socket.kind);
            m_expectedReply = m_sentCommand == cmd::Connect ? 13 : 10;
            m_connectBusy = true;
            m_exchange = Exchange::Connect;
            // The connect request leaves the queue; the rest of this device's
            // queue is answered 5 by the reset.
            data.Queues().RemovePendingRequest(m_socket.address);
            const std::uint64_t generation = m_generation;
            resetLinkState();
            if (generation != m_generation)
                return;
            arm(LinkStep::ConnectStart, 1);
        } else {
            m_port = tcpPortOfKind(m_socket.kind);
            m_exchange = Exchange::Request;
            arm(LinkStep::RequestStart, 1);
        }
        return;
    }
}

void LinkScheduler::resetLinkState()
{
    closeSockets();
    m_socket.m_state.resetCaches(); // alert sets too
    m_socket.codecModeCache = {255, 255};
    emptyQueue();
}

// Empties this device's queue only (other devices' requests stay); each
// request still waiting is answered once with 5. The request in progress is
// off the queue by then and answered by its own path.
void LinkScheduler::emptyQueue()
{
    const std::uint64_t generation = m_generation;
    m_pending = false;
    for (const PendingRequest& p : m_socket.dataManager().Queues().TakePendingRequests(m_socket.address)) {
        replyToRequester(p.requester, failureReplyCommand(p.request.command), kLinkTimeout);
        if (generation != m_generation)
            return;
    }
}

void LinkScheduler::replyToRequester(Handle requester, std::uint8_t command, int status)
{
    if (requester != platform::kNoHandle)
        platform::sendMessage(requester, linkmsg::WM_DEVICE_REPLY, command, status);
}

// ---------------------------------------------------------------------------
// Polling

void LinkScheduler::onPoll(std::uint8_t pollKind, bool start)
{
    const LinkFlags f = m_socket.host().flags();
    if ((!f.online && !f.loadingSettings) || m_socket.m_state.linkLost)
        return;
    if (start)
        startPoll(pollKind);
    else
        stopPoll(pollKind);
}

void LinkScheduler::startPoll(std::uint8_t pollKind)
{
    const PollSteps& poll = pollStepsOf(pollKind);
    if (poll.kind == kKindReceiver) {
        m_pending = false;
        m_tries = 0;
        if (m_pollState == 1)
            return;
        m_pollState = 1;
    }
    InitDeviceRequest(m_pollRequest, g_networkTimeout);
    m_pollRequest.address = m_socket.address;
    m_pollRequest.kind = pollKind;
    m_pollRequest.command = cmd::Status;
    const std::vector<std::uint8_t> frame = DevicePacket{pollKind, 0, 0, 0, cmd::Status, {0xFF}}.encode();
    std::copy(frame.begin(), frame.end(), m_pollBuffer.begin());
    m_pollLength = frame.size();
    m_pollWanted[poll.family] = true;
    m_socket.kind = pollKind;
    // While a request exchange runs, its end restarts the poll.
    if (m_exchange == Exchange::Request || m_exchange == Exchange::Connect)
        return;
    arm(poll.start, kFirstPollDelayMs);
}

void LinkScheduler::stopPoll(std::uint8_t pollKind)
{
    const PollSteps& poll = pollStepsOf(pollKind);
    for (LinkStep step : {poll.start, poll.wait, poll.evaluate})
        m_socket.stopTimer(int(step));
    if (m_exchange == Exchange::Poll) {
        // Its reply is not evaluated.
        abandonTcp();
        m_socket.stopTimer(int(LinkStep::ReceiveAgainStart));
        m_socket.stopTimer(int(LinkStep::ReceiveAgainWait));
        m_exchange = Exchange::None;
    }
    m_pollWanted[poll.family] = false;
    if (poll.kind == kKindReceiver)
        m_pollState = 0;
}

void LinkScheduler::restartPollAfterRequest()
{
    const LinkFlags f = m_socket.host().flags();
    if (f.loadingSettings || f.devicesConnected || f.deviceProcessRunning)
        return;
    onPoll(m_socket.kind, true);
}

// ---------------------------------------------------------------------------
// Stop and close

void LinkScheduler::onSocketStop(bool close)
{
    const LinkFlags f = m_socket.host().flags();
    const Exchange interrupted = m_exchange;
    const PendingRequest current = m_current;
    const bool emptyAll = close || !(f.online || f.devicesConnected || f.loadingSettings) || f.versionInfoRunning;
    if (emptyAll)
        m_connect.abort(); // wakes a datagram connect; it is closed anyway
    halt();
    m_socket.m_state.channelPresence[0] = m_socket.m_state.channelPresence[1] = 255;
    if (!close)
        m_pollState = -1;
    if (emptyAll)
        closeSockets();
    if (interrupted == Exchange::Request || interrupted == Exchange::Connect) {
        // The cut-off request gets its one reply instead of blocking the queue.
        if (interrupted == Exchange::Request)
            m_socket.dataManager().Queues().RemovePendingRequest(m_socket.address);
        const std::uint64_t generation = m_generation;
        replyToRequester(current.requester, failureReplyCommand(current.request.command), kLinkTimeout);
        if (generation != m_generation)
            return;
    }
    if (emptyAll) {
        m_socket.dataManager().Queues().TakePendingRequests(m_socket.address); // dropped before they started: no reply
        m_pending = false;
    }
}

void LinkScheduler::halt()
{
    ++m_generation;
    killAllTimers();
    abandonTcp();
    m_connect.join();
    m_exchange = Exchange::None;
    m_connectBusy = false;
    m_pollWanted = {};
}

void LinkScheduler::killAllTimers()
{
    for (int id = 0; id < kLinkStepCount; ++id)
        m_socket.stopTimer(id);
    m_socket.stopTimer(kTcpDeadline);
}

void LinkScheduler::closeSockets()
{
    // Only when no exchange uses them.
    if (m_connect.running()) {
        m_connect.abort();
        m_connect.join();
    }
    abandonTcp();
    m_tcp.close();
}

void LinkScheduler::abandonTcp()
{
    m_waitStep.reset();
    m_tcp.abandon();
}

// ---------------------------------------------------------------------------
// Steps

void LinkScheduler::arm(LinkStep step, int ms)
{
    m_socket.setOneShotTimer(int(step), std::uint32_t(std::max(ms, 1)));
}

void LinkScheduler::onTimer(int id)
{
    m_socket.stopTimer(id);
    if (id == kTcpDeadline)
        m_tcp.onDeadline();
    else if (id >= 0 && id < kLinkStepCount)
        runStep(LinkStep(id));
}

void LinkScheduler::onWorkerDone()
{
    // Runs the waiting step now instead of at its next look.
    for (LinkStep wait : {LinkStep::RequestWait, LinkStep::ConnectWait, LinkStep::ReceiverPollWait,
                          LinkStep::ZqPollWait, LinkStep::ZavPollWait, LinkStep::ReceiveAgainWait})
        if (m_socket.stopTimer(int(wait))) {
            m_fromJobEnd = true;
            runStep(wait);
            m_fromJobEnd = false;
            break;
        }
}

// A TCP exchange that is still running runs `wait` when it ends; one that
// ended as it started is looked at on the next tick.
void LinkScheduler::startTcp(std::span<const std::uint8_t> frame, LinkStep wait)
{
    if (m_tcp.start(m_socket.address, m_port, frame, m_timeoutMs))
        m_waitStep = wait;
    else
        arm(wait, 1);
}

void LinkScheduler::startDrain()
{
    if (m_tcp.startDrain())
        m_waitStep = LinkStep::ReceiveAgainWait;
    else
        arm(LinkStep::ReceiveAgainWait, 1);
}

void LinkScheduler::startConnect()
{
    const Handle self = m_socket.handle();
    m_connect.start(m_socket.address, m_port, {m_sendBuffer.data(), m_sendLength}, m_expectedReply,
                    [self] { platform::postMessage(self, workerDoneMessage()); });
    arm(LinkStep::ConnectWait, kWaitLookMs);
}

void LinkScheduler::onTcpEnded()
{
    CMMSocket::HandlerScope scope(m_socket);
    const std::optional<LinkStep> wait = m_waitStep;
    m_waitStep.reset();
    if (wait) {
        m_fromJobEnd = true;
        runStep(*wait);
        m_fromJobEnd = false;
    }
}

// After a wait step found its exchange over: evaluates at once when the
// exchange's end ran it, else on the next tick.
void LinkScheduler::waitStep(LinkStep step, bool running, LinkStep next)
{
    if (running) {
        if (step == LinkStep::ConnectWait)
            arm(step, kWaitLookMs);
        else
            m_waitStep = step;
        return;
    }
    if (step == LinkStep::ConnectWait)
        m_connect.join();
    if (m_fromJobEnd) {
        m_fromJobEnd = false;
        runStep(next);
        return;
    }
    arm(next, 1);
}

void LinkScheduler::runStep(LinkStep step)
{
    const LinkFlags f = m_socket.host().flags();
    if (!f.online && !f.devicesConnected && !f.loadingSettings)
        return;
    switch (step) {
    case LinkStep::RequestStart: startTcp({m_sendBuffer.data(), m_sendLength}, LinkStep::RequestWait); return;
    case LinkStep::RequestWait: waitStep(step, m_tcp.running(), LinkStep::RequestEvaluate); return;
    case LinkStep::RequestEvaluate: evaluateRequest(); return;
    case LinkStep::ConnectStart: startConnect(); return;
    case LinkStep::ConnectWait: waitStep(step, m_connect.running(), LinkStep::ConnectEvaluate); return;
    case LinkStep::ConnectEvaluate: evaluateConnect(); return;
    case LinkStep::ReceiveAgainStart: startDrain(); return;
    case LinkStep::ReceiveAgainWait: waitStep(step, m_tcp.running(), m_returnStep); return;
    default: break;
    }
    const PollSteps* poll = pollStepsAt(step);
    if (!poll)
        return;
    if (step == poll->start) {
        if (m_exchange == Exchange::Request || m_exchange == Exchange::Connect)
            return; // the request's end restarts the poll
        m_exchange = Exchange::Poll;
        m_timeoutMs = g_networkTimeout;
        m_socket.kind = poll->kind;
        m_port = tcpPortOfKind(poll->kind);
        startTcp({m_pollBuffer.data(), m_pollLength}, poll->wait);
    } else if (step == poll->wait) {
        waitStep(step, m_tcp.running(), poll->evaluate);
    } else {
        evaluatePoll(*poll);
    }
}

// ---------------------------------------------------------------------------
// Evaluation

void LinkScheduler::evaluateRequest()
{
    if (!m_tcp.ok()) {
        // A failed try: again, no sooner than 500 ms after the last send,
        // until g_retryCount + 1 tries have been made.
        if (m_tries >= g_retryCount) {
            failRequest(m_tcp.status());
            return;
        }
        ++m_tries;
        logRetry(m_sentCommand, linklog::resultText(m_tcp.status()));
        const std::uint32_t since = platform::ticksBetween(m_tcp.lastSendTick(), platform::tickCount());
        arm(LinkStep::RequestStart, since >= std::uint32_t(kResendSpacingMs) ? 1 : int(kResendSpacingMs - since));
        return;
    }
    if (m_tries > 0) {
        // Read once for every failed try, so late replies to them do not
        // stand in for the replies of later requests.
        --m_tries;
        m_returnStep = LinkStep::RequestEvaluate;
        arm(LinkStep::ReceiveAgainStart, 1);
        return;
    }
    if (!m_tcp.echoOk()) {
        failRequest(kLinkFailed);
        return;
    }
    succeedRequest();
}

// A rejected payload is the parser's business (its check flags): the
// exchange itself succeeded.
void LinkScheduler::parseAccepted(const DeviceRequest& request, std::span<const std::uint8_t> reply)
{
    if (reply.size() < 4 || reply[3] != kReplyAccepted)
        return;
    ReplyParser(m_socket.dataManager(), m_socket.m_state, m_socket.host()).parseFrame(request, reply);
}

void LinkScheduler::succeedRequest()
{
    LinkState& state = m_socket.m_state;
    m_socket.customSettingState = state.customSettingOk;
    m_tries = 0;
    parseAccepted(m_current.request, m_tcp.reply());
    const int status = m_tcp.status() == kLinkRefused ? kLinkRefused : kLinkDone;
    // The request stays queued while its requester hears of it, so that a
    // request sent from the reply handler waits behind it.
    const std::uint64_t generation = m_generation;
    replyToRequester(m_requester, m_sentCommand, status);
    if (generation != m_generation)
        return;
    if (state.linkLost) {
        state.linkLost = false;
        announce(false);
        if (generation != m_generation)
            return;
    }
    CDataManager& data = m_socket.dataManager();
    data.Queues().RemovePendingRequest(m_socket.address);
    m_exchange = Exchange::None;
    if (data.Queues().FirstPendingRequest(m_socket.address))
        startNextRequest();
    else
        restartPollAfterRequest();
}

void LinkScheduler::failRequest(int status)
{
    const std::uint64_t generation = m_generation;
    m_socket.m_state.linkLost = true;
    closeSockets();
    replyToRequester(m_requester, failureReplyCommand(m_sentCommand), status);
    if (generation != m_generation)
        return;
    announce(true);
    if (generation != m_generation)
        return;
    m_socket.dataManager().Queues().RemovePendingRequest(m_socket.address);
    m_exchange = Exchange::None;
    emptyQueue();
}

void LinkScheduler::evaluateConnect()
{
    if (m_connect.ok()) {
        m_tries = 0;
        parseAccepted(m_current.request, m_connect.reply());
        m_connectBusy = false;
        m_exchange = Exchange::None;
        replyToRequester(m_requester, m_sentCommand, kLinkDone);
        return;
    }
    if (m_tries < g_retryCount) {
        ++m_tries;
        logRetry(m_sentCommand, "got no accepted reply");
        arm(LinkStep::ConnectStart, 1);
        return;
    }
    m_connectBusy = false;
    m_exchange = Exchange::None;
    m_socket.m_state.linkLost = true;
    closeSockets();
    const std::uint64_t generation = m_generation;
    replyToRequester(m_requester, m_sentCommand, kLinkTimeout);
    if (generation != m_generation)
        return;
    announce(true);
    if (generation != m_generation)
        return;
    emptyQueue();
}

void LinkScheduler::evaluatePoll(const PollSteps& poll)
{
    if (m_pending && poll.kind != kKindRemoteUnit && m_socket.dataManager().Queues().FirstPendingRequest(m_socket.address)) {
        m_exchange = Exchange::None;
        startNextRequest();
        return;
    }
    m_pending = false;
    if (!m_tcp.ok()) {
        if (m_tries >= g_retryCount) {
            failPoll();
            return;
        }
        ++m_tries;
        logRetry(cmd::Status, linklog::resultText(m_tcp.status()));
        m_exchange = Exchange::None;
        arm(poll.start, poll.kind == kKindRemoteUnit ? kZavPollRetryMs : 1);
        return;
    }
    if (m_tries > 0) {
        --m_tries;
        m_returnStep = poll.evaluate;
        arm(LinkStep::ReceiveAgainStart, 1);
        return;
    }
    if (!m_tcp.echoOk()) {
        failPoll();
        return;
    }
    succeedPoll(poll);
}

void LinkScheduler::failPoll()
{
    m_socket.m_state.linkLost = true;
    m_exchange = Exchange::None;
    m_pollWanted[pollStepsOf(m_socket.kind).family] = false;
    if (m_socket.kind == kKindReceiver)
        m_pollState = 0;
    closeSockets();
    const std::uint64_t generation = m_generation;
    announce(true);
    if (generation != m_generation)
        return;
    emptyQueue();
}

void LinkScheduler::succeedPoll(const PollSteps& poll)
{
    LinkState& state = m_socket.m_state;
    m_tries = 0;
    const std::uint64_t generation = m_generation;
    parseAccepted(m_pollRequest, m_tcp.reply());
    if (state.linkLost) {
        state.linkLost = false;
        announce(false);
    }
    if (generation != m_generation)
        return;
    const std::uint32_t address = m_socket.address;
    if (poll.kind == kKindReceiver) {
        notifyReceiverPolled();
        if (!m_pollWanted[poll.family])
            return; // stopped by a handler meanwhile
        if (!state.customSettingOk) {
            // A failed custom-setting check ends the polling.
            m_exchange = Exchange::None;
            m_pollState = 0;
            m_pollWanted[poll.family] = false;
            return;
        }
        CDataManager& data = m_socket.dataManager();
        const ReceiverRecord* rx = data.Devices().FindReceiver(address);
        if (rx && (rx->modelCode == kModelDezM08CK || rx->modelCode == kModelDezH07CK)) {
            for (int ch = 0; ch < 2; ++ch) {
                const ChannelRecord* c = data.Devices().FindChannel(rx->channelIds[ch]);
                if (c && c->channelStatus.codecMode != m_socket.codecModeCache[ch]) {
                    m_socket.codecModeCache[ch] = c->channelStatus.codecMode;
                    queueChannelRead(std::uint8_t(ch + 1));
                }
            }
            // Outside plain online mode a read starts at once; its end restarts the poll.
            if (m_exchange == Exchange::Request || m_exchange == Exchange::Connect)
                return;
        }
        arm(poll.start, g_statusInterval);
    } else if (poll.kind == kKindBaseUnit) {
        m_socket.host().baseUnitStatusChanged(address);
        if (!m_pollWanted[poll.family])
            return;
        arm(poll.start, g_statusIntervalZq);
    } else {
        if (!m_pollWanted[poll.family])
            return;
        arm(poll.start, kZavPollIntervalMs);
    }
    // Until the next poll starts, a request need not wait for it.
    if (!m_pending)
        m_exchange = Exchange::None;
}

// The listeners hear of every status; the property windows of a changed
// transmitter type.
void LinkScheduler::notifyReceiverPolled()
{
    LinkHost& host = m_socket.host();
    LinkState& state = m_socket.m_state;
    const std::uint32_t address = m_socket.address;
    for (Handle h : std::vector<Handle>(m_socket.listeners()))
        platform::sendMessage(h, linkmsg::WM_CHANNEL_STATUS_CHANGED, 0, 0);
    for (int ch = 0; ch < 2; ++ch) {
        if (!state.transmitterTypeChanged[ch])
            continue;
        CDataManager& data = m_socket.dataManager();
        const ReceiverRecord* rx = data.Devices().FindReceiver(address);
        const ChannelRecord* c = rx ? data.Devices().FindChannel(rx->channelIds[ch]) : nullptr;
        if (c && c->transmitterSettings.transmitterModel != kTransmitterUnknown)
            host.transmitterTypeChangedToPropertyWindow(state.propertyWindow, ch + 1);
        host.transmitterTypeChangedToPropertyList(ch, address);
        state.transmitterTypeChanged[ch] = false;
    }
}

// After ++m_tries: the try that follows.
void LinkScheduler::logRetry(std::uint8_t command, const char* outcome) const
{
    qCDebug(lcLink, "%s: command %u %s, try %d of %d follows", linklog::device(m_socket.kind, m_socket.address).constData(),
            command, outcome, m_tries + 1, g_retryCount + 1);
}

void LinkScheduler::queueChannelRead(std::uint8_t channel)
{
    const LinkFlags f = m_socket.host().flags();
    if (!f.online && !f.loadingSettings)
        return;
    DeviceRequest r;
    InitDeviceRequest(r, g_networkTimeout);
    r.address = m_socket.address;
    r.kind = kKindReceiver;
    r.channel = channel;
    r.isSet = 0;
    r.command = cmd::ChannelRead;
    onDeviceRequest(r, platform::kNoHandle);
}

// The device list, the communication alert and (for a receiver) the
// listeners hear of the loss or return of the device.
void LinkScheduler::announce(bool lost)
{
    qCDebug(lcLink, "%s %s", linklog::device(m_socket.kind, m_socket.address).constData(), lost ? "lost" : "back");
    m_socket.host().deviceConnection(m_socket.kind, m_socket.address, lost);
    ReportConnectionAlert(m_socket.m_state, m_socket.kind, lost, m_socket.dataManager(), m_socket.host());
    if (m_socket.kind != kKindBaseUnit && m_socket.kind != kKindRemoteUnit)
        for (Handle h : std::vector<Handle>(m_socket.listeners()))
            platform::sendMessage(h, linkmsg::WM_RECEIVER_CONNECTION, lost ? 1 : 0, LParam(m_socket.address));
}
